#pragma once
// A tiny JSON reader for the tests (EXPECTED.json of the real cabinets and
// the output of vxtool). Strings are kept as UTF-8; numbers as double.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    bool isNull() const { return kind == Kind::Null; }
    // Member access; a missing member reads as null.
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t i) const { return array.at(i); }
    std::size_t size() const { return kind == Kind::Array ? array.size() : object.size(); }
    long long integer() const { return static_cast<long long>(number); }
};

// Parses a whole document; throws std::runtime_error on malformed input.
Json ParseJson(const std::string& text);

} // namespace vxtest
