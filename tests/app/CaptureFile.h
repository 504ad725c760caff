#pragma once
// A temporary FILE* whose text a test reads back.

#include <cstdio>
#include <string>

namespace vxtest {

class CaptureFile {
public:
    CaptureFile() : file_(std::tmpfile()) {}
    ~CaptureFile() { std::fclose(file_); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    std::FILE* get() const { return file_; }
    std::string Text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
};

} // namespace vxtest
