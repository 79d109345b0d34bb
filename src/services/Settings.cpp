/*
 * Reads "key=value" lines into a map of typed values and answers typed queries. Each line is split
 * at '=', its value is typed by its spelling, and set stores it unless the key already exists. The
 * getters report a missing key or an unsuitable type by returning false and leave the output
 * untouched, so callers can preset a default. Int and float convert into each other; bool and
 * string do not convert.
 */
#include "services/Settings.h"

#include "utils/FileKind.h"
#include "utils/Log.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

Settings* g_settings = nullptr;

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // The cast matters: isspace is undefined for negative char values.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Empty pieces are dropped, so "a==b" gives "a" and "b". For "k=a=b" there are three pieces, and
// load uses only the first two.
std::vector<std::string> splitAtEquals(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t eq = line.find('=', start);
        std::string token = line.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
        if (!token.empty())
            tokens.push_back(token);
        if (eq == std::string::npos)
            break;
        start = eq + 1;
    }
    return tokens;
}

// Only the first string is lowered, so the second must be given in lower case. Both must end
// together, so a mere prefix does not match.
bool equalsIgnoreCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return i == a.size() && !b[i];
}

bool allDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The typing rules, in order; false when none matches.
bool typeValue(const std::string& text, Settings::Value& out)
{
    // Quotes come first, so "1.5" in quotes stays a string. An empty pair of quotes is too short
    // for this rule and matches none of the others.
    if (text.size() > 2 && text.front() == '"' && text.back() == '"') {
        out = text.substr(1, text.size() - 2);
    } else if (text.find('.') != std::string::npos) {
        // Any unquoted text with a dot becomes a float, and atof gives 0 when it finds no number.
        // A negative number needs the dot: -5.0 is accepted, -5 matches no rule.
        out = static_cast<float>(std::atof(text.c_str()));
    } else if (equalsIgnoreCase(text, "true")) {
        out = true;
    } else if (equalsIgnoreCase(text, "false")) {
        out = false;
    } else if (allDigits(text)) {
        // Digits only, so never negative; a number beyond the int range saturates.
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        // strtoll itself stops at the long long limit, so even longer digit strings end at
        // INT_MAX.
        out = static_cast<int>(v > INT_MAX ? INT_MAX : v);
    } else {
        return false;
    }
    return true;
}

} // namespace

Settings::Settings()
{
    g_settings = this;
}

Settings::~Settings()
{
    // Checked because a newer instance may have taken over the pointer, which must then stay.
    if (g_settings == this)
        g_settings = nullptr;
}

Settings* Settings::instance()
{
    return g_settings;
}

bool Settings::load(const std::string& fileName)
{
    // A FIFO or device would block the open until a writer appears, and a huge file would be held
    // in memory a few times over while parsed: both are treated as missing.
    std::string bytes;
    std::string why;
    if (!readRegularFile(fileName, kMaxFileBytes, bytes, "Settings file", &why)) {
        if (why.empty())
            logMessage(&LOG_WARNING, "Cannot open %s!!!", fileName.c_str());
        else
            logMessage(&LOG_WARNING, "Cannot open %s!!! (%s)", fileName.c_str(), why.c_str());
        return false;
    }
    std::istringstream in(bytes);
    // Whole lines: a long value is never cut into fragments that would be read as lines.
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> tokens = splitAtEquals(line);
        // Blank lines and lines without '=' end here, without a warning.
        if (tokens.size() < 2)
            continue;
        Value value;
        if (!typeValue(trim(tokens[1]), value))
            continue;
        set(trim(tokens[0]), value);
    }
    // Success means the file was read, even if no line in it gave a setting.
    return true;
}

void Settings::set(const std::string& key, const Value& value)
{
    changed_ = true;
    // emplace does not overwrite, so loading a second file only adds keys that are not yet there.
    if (!values_.emplace(key, value).second)
        logMessage(&LOG_WARNING, "Settings: key \"%s\" is set more than once, keeping its first value", key.c_str());
}

bool Settings::getBool(const std::string& key, bool& out) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<bool>(it->second))
        return false;
    out = std::get<bool>(it->second);
    return true;
}

bool Settings::getInt(const std::string& key, int& out) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    if (const int* i = std::get_if<int>(&it->second)) {
        out = *i;
        return true;
    }
    if (const float* f = std::get_if<float>(&it->second)) {
        // Truncation toward zero; values beyond the int range (or NaN) would be undefined.
        float t = std::trunc(*f);
        if (std::isnan(t))
            return false;
        // The upper bound is 2^31 because INT_MAX has no exact float. Examples: 2.9 gives 2, -2.9
        // gives -2 and 3e9 gives INT_MAX.
        out = t >= 2147483648.0f ? INT_MAX : t < -2147483648.0f ? INT_MIN : static_cast<int>(t);
        return true;
    }
    return false;
}

bool Settings::getFloat(const std::string& key, float& out) const
{
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    if (const float* f = std::get_if<float>(&it->second)) {
        out = *f;
        return true;
    }
    if (const int* i = std::get_if<int>(&it->second)) {
        // Large values may be rounded, as a float holds whole numbers exactly only up to 2^24:
        // 16777217 becomes 16777216.
        out = static_cast<float>(*i);
        return true;
    }
    return false;
}

bool Settings::getString(const std::string& key, std::string& out) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second))
        return false;
    out = std::get<std::string>(it->second);
    return true;
}
