#include "tests/packages/MiniJson.h"

#include <cstdlib>
#include <stdexcept>

namespace vxtest {

namespace {

class Reader {
public:
    explicit Reader(const std::string& t) : t_(t) {}

    Json Document() {
        Json v = Value();
        Skip();
        if (p_ != t_.size())
            Fail("trailing text");
        return v;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string("JSON: ") + what + " at " + std::to_string(p_));
    }
    void Skip() {
        while (p_ < t_.size() &&
               (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t'))
            ++p_;
    }
    bool Eat(char c) {
        Skip();
        if (p_ < t_.size() && t_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Eat(c))
            Fail("unexpected character");
    }
    bool Word(const char* w) {
        const std::string s(w);
        if (t_.compare(p_, s.size(), s) == 0) {
            p_ += s.size();
            return true;
        }
        return false;
    }

    static void PutUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    unsigned Hex4() {
        if (p_ + 4 > t_.size())
            Fail("short \\u escape");
        const unsigned v = static_cast<unsigned>(std::stoul(t_.substr(p_, 4), nullptr, 16));
        p_ += 4;
        return v;
    }

    std::string String() {
        Expect('"');
        std::string out;
        while (p_ < t_.size() && t_[p_] != '"') {
            char c = t_[p_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= t_.size())
                Fail("bad escape");
            c = t_[p_++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                unsigned cp = Hex4();
                if (cp >= 0xD800 && cp < 0xDC00 && Word("\\u"))
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4() - 0xDC00);
                PutUtf8(out, cp);
                break;
            }
            default:
                out += c;
            }
        }
        Expect('"');
        return out;
    }

    Json Value() {
        Skip();
        Json v;
        if (p_ >= t_.size())
            Fail("unexpected end");
        const char c = t_[p_];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++p_;
            if (Eat('}'))
                return v;
            do {
                Skip();
                std::string key = String();
                Expect(':');
                v.object[key] = Value();
            } while (Eat(','));
            Expect('}');
        } else if (c == '[') {
            v.kind = Json::Kind::Array;
            ++p_;
            if (Eat(']'))
                return v;
            do
                v.array.push_back(Value());
            while (Eat(','));
            Expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.string = String();
        } else if (Word("true") || Word("false")) {
            v.kind = Json::Kind::Bool;
            v.boolean = t_[p_ - 1] == 'e' && t_[p_ - 2] == 'u';
        } else if (Word("null")) {
        } else {
            char* end = nullptr;
            v.number = std::strtod(t_.c_str() + p_, &end);
            if (end == t_.c_str() + p_)
                Fail("bad value");
            v.kind = Json::Kind::Number;
            p_ = static_cast<std::size_t>(end - t_.c_str());
        }
        return v;
    }

    const std::string& t_;
    std::size_t p_ = 0;
};

} // namespace

const Json& Json::operator[](const std::string& key) const {
    static const Json null;
    const auto it = object.find(key);
    return it == object.end() ? null : it->second;
}

Json ParseJson(const std::string& text) {
    return Reader(text).Document();
}

} // namespace vxtest
