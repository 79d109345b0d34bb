#include "lua/LuaObject.h"

#include "LuaBindings.h"
#include "LuaIncludes.h"
#include "utils/Assert.h"
#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// The count hook runs every this many instructions; the budget is checked there.
constexpr int kHookInterval = 1000;
// Exit status when the state cannot be created.
constexpr int kNoStateExitCode = 1;
// Base functions that would let a script load code or read files.
const char* const kRemovedBaseFunctions[] = {"dofile", "loadfile", "load", "loadstring", "require"};
// Pattern searches run inside one C call, where the budget's count hook never fires: a
// backtracking pattern could run for hours. The AI script searches no text, so they are left out
// (a bounded form would need caps on subject and pattern that no script here needs).
const char* const kRemovedStringFunctions[] = {"find", "match", "gmatch", "gsub"};

// "@path" and "=name" are Lua's marks for file and plain chunk names.
std::string sourceName(const char* source)
{
    if (!source)
        return "?";
    if (source[0] == '@' || source[0] == '=')
        return source + 1;
    return source;
}

// A compile error reads "<short source>:<line>: <text>": the line and the text after it.
bool splitCompileMessage(const std::string& message, int& line, std::string& text)
{
    for (std::size_t colon = message.find(':'); colon != std::string::npos; colon = message.find(':', colon + 1)) {
        std::size_t end = colon + 1;
        while (end < message.size() && message[end] >= '0' && message[end] <= '9')
            ++end;
        if (end > colon + 1 && end < message.size() && message[end] == ':') {
            line = std::atoi(message.c_str() + colon + 1);
            text = message.substr(end + 1);
            if (!text.empty() && text[0] == ' ')
                text.erase(0, 1);
            return true;
        }
    }
    return false;
}

} // namespace

// The state's callbacks, with access to the host's private fields.
struct LuaHost {
    static LuaObject* of(lua_State* L)
    {
        void* ud = nullptr;
        lua_getallocf(L, &ud);
        return static_cast<LuaObject*>(ud);
    }

    // Records the innermost script function's source and line (the place a script error points
    // at; bound C++ functions have no line and are skipped). Allocates nothing, so the refused
    // allocation may call it too.
    static void recordPosition(LuaObject& host, lua_State* L, int firstLevel)
    {
        lua_Debug ar;
        for (int level = firstLevel; lua_getstack(L, level, &ar); ++level) {
            if (!lua_getinfo(L, "Sl", &ar))
                break;
            if (ar.currentline > 0) {
                host.errorSource_ = sourceName(ar.source);
                host.errorLine_ = ar.currentline;
                return;
            }
        }
    }

    static void* allocate(void* ud, void* ptr, std::size_t oldSize, std::size_t newSize)
    {
        auto* host = static_cast<LuaObject*>(ud);
        const std::size_t old = ptr ? oldSize : 0;
        if (newSize == 0) {
            std::free(ptr);
            host->memoryInUse_ -= old;
            return nullptr;
        }
        if (newSize > old && host->memoryInUse_ - old + newSize > LuaObject::kMemoryLimit) {
            if (host->inCall_ && host->state_ && host->errorLine_ == 0)
                recordPosition(*host, host->state_, 0);
            return nullptr;
        }
        void* block = std::realloc(ptr, newSize);
        if (block)
            host->memoryInUse_ = host->memoryInUse_ - old + newSize;
        return block;
    }

    // An error outside every protected call: a bug of the host, never of a script.
    static int panic(lua_State* L)
    {
        const char* message = lua_tostring(L, -1);
        logMessage(LOG_ERROR, "lua: unprotected error: %s", message ? message : "?");
        QB_FATAL("Lua error outside a protected call");
    }

    static void countHook(lua_State* L, lua_Debug*)
    {
        LuaObject* host = of(L);
        host->instructions_ += kHookInterval;
        if (host->instructions_ > LuaObject::kInstructionBudget) {
            lua_pushfstring(L, "instruction budget of %d exceeded", static_cast<int>(LuaObject::kInstructionBudget));
            lua_error(L);
        }
    }

    // Message handler of every protected call: keeps where the error happened.
    static int messageHandler(lua_State* L)
    {
        LuaObject* host = of(L);
        host->errorSource_.clear();
        host->errorLine_ = 0;
        recordPosition(*host, L, 1);
        if (!lua_isstring(L, 1))
            lua_pushliteral(L, "(error object is not a string)");
        return 1;
    }
};

LuaObject::LuaObject(const std::string&)
{
    alive_ = std::make_shared<LuaObject*>(this);
    state_ = lua_newstate(&LuaHost::allocate, this);
    if (!state_) {
        logMessage(LOG_ERROR, "LuaObject: the script state cannot be created");
        std::exit(kNoStateExitCode);
    }
    lua_atpanic(state_, &LuaHost::panic);

    luaL_requiref(state_, "_G", luaopen_base, 1);
    for (const char* name : kRemovedBaseFunctions) {
        lua_pushnil(state_);
        lua_setfield(state_, -2, name);
    }
    lua_pop(state_, 1);
    luaL_requiref(state_, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(state_, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(state_, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_pop(state_, 1);
    // The string table is also the strings' method table: ("x"):find is gone too.
    for (const char* name : kRemovedStringFunctions) {
        lua_pushnil(state_);
        lua_setfield(state_, -2, name);
    }
    lua_pop(state_, 2);

    luabind::open(state_);
    luabindings::bindScriptTypes(state_);
    lua_sethook(state_, &LuaHost::countHook, LUA_MASKCOUNT, kHookInterval);
}

LuaObject::LuaObject(const std::string& name, const std::string& mediaDir) : LuaObject(name)
{
    runFile(mediaDir + kScriptFileName);
}

LuaObject::~LuaObject()
{
    alive_.reset();
    if (state_)
        lua_close(state_);
    state_ = nullptr;
}

bool LuaObject::runFile(const std::string& path)
{
    errorSource_ = path;
    errorLine_ = 0;
    // Read here, not by Lua's own loader: a FIFO in the script's place would block it forever.
    std::string code;
    if (!readRegularFile(path, kMaxScriptBytes, code, "Lua script")) {
        logError(path, 0, "cannot open " + path);
        return false;
    }
    const std::string chunk = "@" + path;
    const int status = luaL_loadbufferx(state_, code.data(), code.size(), chunk.c_str(), "t");
    if (status != LUA_OK) {
        reportError(status);
        return false;
    }
    return protectedCall(0, 0);
}

bool LuaObject::runString(const std::string& code, const std::string& chunkName)
{
    errorSource_ = chunkName;
    errorLine_ = 0;
    const std::string chunk = "=" + chunkName;
    const int status = luaL_loadbufferx(state_, code.data(), code.size(), chunk.c_str(), "t");
    if (status != LUA_OK) {
        reportError(status);
        return false;
    }
    return protectedCall(0, 0);
}

std::unique_ptr<LuaScriptObject> LuaObject::getGlobalObject(const std::string& name)
{
    lua_getglobal(state_, name.c_str());
    if (!lua_istable(state_, -1)) {
        lua_pop(state_, 1);
        return nullptr;
    }
    const int ref = luaL_ref(state_, LUA_REGISTRYINDEX);
    return std::unique_ptr<LuaScriptObject>(new LuaScriptObject(*this, ref));
}

bool LuaObject::protectedCall(int nargs, int nresults)
{
    const int function = lua_gettop(state_) - nargs;
    lua_pushcfunction(state_, &LuaHost::messageHandler);
    lua_insert(state_, function);
    instructions_ = 0;
    errorSource_.clear();
    errorLine_ = 0;
    inCall_ = true;
    const int status = lua_pcall(state_, nargs, nresults, function);
    inCall_ = false;
    lua_remove(state_, function);
    if (status == LUA_OK)
        return true;
    reportError(status);
    if (status == LUA_ERRMEM)
        lua_gc(state_, LUA_GCCOLLECT, 0); // what the failed call built is garbage now
    return false;
}

// The error message is on top of the stack; it is popped.
void LuaObject::reportError(int status)
{
    std::string message = lua_isstring(state_, -1) ? lua_tostring(state_, -1) : "(no message)";
    lua_pop(state_, 1);
    if (status == LUA_ERRMEM)
        message = "not enough memory (the script's memory bound is reached)";
    int line = errorLine_;
    std::string text = message;
    if (status == LUA_ERRSYNTAX) {
        // The compiler names the line in its message; there is no stack to ask.
        splitCompileMessage(message, line, text);
    } else if (line > 0) {
        // Lua's own "source:line:" prefix would repeat what the log line says.
        splitCompileMessage(message, line, text);
        line = errorLine_;
    }
    logError(errorSource_, line, text);
}

void LuaObject::logError(const std::string& source, int line, const std::string& message)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "lua(%s : %d): %s", source.c_str(), line, message.c_str());
    lastError_ = buffer;
    ++errorCount_;
    logMessage(LOG_ERROR, "%s", buffer);
}

LuaScriptObject::LuaScriptObject(LuaObject& host, int ref) : alive_(host.alive_), ref_(ref) {}

LuaScriptObject::~LuaScriptObject()
{
    if (LuaObject* h = host())
        luaL_unref(h->state_, LUA_REGISTRYINDEX, ref_);
}

bool LuaScriptObject::callThink(RiderGamePlayParams& params)
{
    LuaObject* h = host();
    if (!h)
        return false;
    lua_State* L = h->state_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    // Raw reads: a metatable of the script's could otherwise run code outside a protected call.
    lua_pushliteral(L, "think");
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    lua_insert(L, -2); // think, self
    luabindings::pushGamePlayStatus(L, params);
    return h->protectedCall(2, 0);
}

bool LuaScriptObject::getNumber(const char* member, float& out) const
{
    LuaObject* h = host();
    if (!h)
        return false;
    lua_State* L = h->state_;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushstring(L, member);
    lua_rawget(L, -2);
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 2);
    // The game reads a float: a double beyond its range would become infinity (and the
    // conversion itself is undefined), so the range is checked before it.
    if (!isNumber || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return std::isfinite(out);
}
