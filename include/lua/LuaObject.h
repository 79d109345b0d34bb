#pragma once
// The engine's one script state, for the AI scripts. It is a sandbox: a bounded allocator, the
// base (without the functions that load code or files), table, string and math libraries only,
// and an instruction budget per call. Every entry into the state is a protected call; an error is
// logged once as "lua(<source> : <line>): <message>" (log and standard error) and the state stays
// usable. Script-visible types: "Point3D", "GamePlayStatus" (the rider's gameplay parameters) and
// the namespace "entity". Main thread only.

#include <cstddef>
#include <memory>
#include <string>

struct lua_State;
class LuaScriptObject;
class RiderGamePlayParams;

class LuaObject {
  public:
    // The state's memory bound; an allocation beyond it is refused (a script error).
    static constexpr std::size_t kMemoryLimit = 16u << 20;
    // Virtual-machine instructions one call may run before it is ended with an error.
    static constexpr long kInstructionBudget = 1000000;
    // The AI script, read from the media directory only.
    static constexpr const char* kScriptFileName = "ai_alien.lua";
    // The script is about a kilobyte; a larger file is refused unread.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    // Opens the state with the bindings and runs no script. A state that cannot be created is
    // logged and ends the program with exit status 1.
    explicit LuaObject(const std::string& name);
    // As above, then runs mediaDir + "ai_alien.lua" (mediaDir ends with a separator). A missing or
    // broken script is logged; the state keeps what the script defined before the error.
    LuaObject(const std::string& name, const std::string& mediaDir);
    virtual ~LuaObject();
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    // Loads and runs a file (its path is the source errors name). False on any error (logged).
    bool runFile(const std::string& path);
    // Runs a statement or chunk; chunkName is the source errors name. False on any error (logged).
    bool runString(const std::string& code, const std::string& chunkName = "game");
    // The global of that name as a script object, or null when it is not a table.
    std::unique_ptr<LuaScriptObject> getGlobalObject(const std::string& name);

    // The last error line as logged ("lua(source : line): message"), empty before any error.
    const std::string& lastError() const { return lastError_; }
    // Errors logged since the state was opened.
    int errorCount() const { return errorCount_; }
    // Bytes the state holds now.
    std::size_t memoryInUse() const { return memoryInUse_; }
    lua_State* getState() const { return state_; }

  private:
    friend class LuaScriptObject;
    friend struct LuaHost;

    // Runs the function on top of the stack (below it nargs arguments) with the message handler
    // and a fresh instruction budget; false after logging the error. Leaves nresults on success.
    bool protectedCall(int nargs, int nresults);
    void reportError(int status);
    void logError(const std::string& source, int line, const std::string& message);

    lua_State* state_ = nullptr;
    std::size_t memoryInUse_ = 0;
    long instructions_ = 0;
    bool inCall_ = false;
    // Where the failing call was: filled by the message handler or a refused allocation.
    std::string errorSource_;
    int errorLine_ = 0;
    std::string lastError_;
    int errorCount_ = 0;
    // Script objects check it so that one outliving the state releases nothing.
    std::shared_ptr<LuaObject*> alive_;
};

// A script table held by the state (the AI script's "AlienAI"). Released with the object; an
// object that outlives its state is inert.
class LuaScriptObject {
  public:
    ~LuaScriptObject();
    LuaScriptObject(const LuaScriptObject&) = delete;
    LuaScriptObject& operator=(const LuaScriptObject&) = delete;

    // Calls self:think(params) with the parameters by reference (the script never owns them).
    // False when the state is gone, think is missing or the call fails (logged).
    bool callThink(RiderGamePlayParams& params);
    // The member as a finite number; false (out unchanged) when it is missing, not a number, or
    // not finite.
    bool getNumber(const char* member, float& out) const;
    // The state the object lives in, or null after it is closed.
    LuaObject* host() const { return alive_.expired() ? nullptr : *alive_.lock(); }

  private:
    friend class LuaObject;
    LuaScriptObject(LuaObject& host, int ref);

    std::weak_ptr<LuaObject*> alive_;
    int ref_;
};
