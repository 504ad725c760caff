#include "format/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::format {

std::size_t MemorySource::Read(void* data, std::size_t size) {
    const std::size_t n = std::min(size, size_ - pos_);
    if (n)
        std::memcpy(data, data_ + pos_, n);
    pos_ += n;
    return n;
}

bool MemorySource::Seek(std::uint64_t pos) {
    if (pos > size_)
        return false;
    pos_ = static_cast<std::size_t>(pos);
    return true;
}

bool MemorySink::Write(const void* data, std::size_t size) {
    if (pos_ + size > bytes_.size())
        bytes_.resize(pos_ + size);
    if (size)
        std::memcpy(bytes_.data() + pos_, data, size);
    pos_ += size;
    return true;
}

bool MemorySink::Seek(std::uint64_t pos) {
    if (pos > bytes_.size())
        return false;
    pos_ = static_cast<std::size_t>(pos);
    return true;
}

bool MemorySink::SeekToEnd() {
    pos_ = bytes_.size();
    return true;
}

int OpenForInput(const std::string& path, std::uint64_t& size, InputError& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = InputError::CannotOpen;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = InputError::NotAFile;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(st.st_size);
    error = InputError::None;
    return fd;
}

FileSource::~FileSource() {
    Close();
}

bool FileSource::Open(const std::string& path) {
    Close();
    pos_ = 0;
    size_ = 0;
    const int fd = OpenForInput(path, size_, error_);
    if (fd < 0)
        return false;
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        error_ = InputError::CannotOpen;
        return false;
    }
    return true;
}

bool FileSource::SizeUnchanged() const {
    struct stat st {};
    return file_ && ::fstat(::fileno(file_), &st) == 0 &&
           static_cast<std::uint64_t>(st.st_size) == size_;
}

void FileSource::Close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

std::size_t FileSource::Read(void* data, std::size_t size) {
    if (!file_)
        return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - pos_));
    const std::size_t n = size ? std::fread(data, 1, size, file_) : 0;
    pos_ += n;
    return n;
}

bool FileSource::Seek(std::uint64_t pos) {
    if (!file_ || pos > size_ || std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0)
        return false;
    pos_ = pos;
    return true;
}

FileSink::~FileSink() {
    Close();
}

void FileSink::Fail() {
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

bool FileSink::Open(const std::string& path, Mode mode) {
    Close();
    failed_ = false;
    error_ = 0;
    if (mode == Mode::CreateNoFollow) {
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        file_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (fd >= 0 && !file_)
            ::close(fd);
        return file_ != nullptr;
    }
    file_ = std::fopen(path.c_str(), mode == Mode::Create ? "wb" : "r+b");
    return file_ != nullptr;
}

bool FileSink::Close() {
    if (!file_)
        return !failed_;
    if (std::fclose(file_) != 0)
        Fail();
    file_ = nullptr;
    return !failed_;
}

bool FileSink::Write(const void* data, std::size_t size) {
    if (!file_ || failed_)
        return false;
    // A failed flush of earlier bytes may still take these into the buffer.
    if ((size && std::fwrite(data, 1, size, file_) != size) || std::ferror(file_))
        Fail();
    return !failed_;
}

std::uint64_t FileSink::Position() const {
    if (!file_)
        return 0;
    const long pos = std::ftell(file_);
    return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

// A seek writes out the buffer first: its failure is a failed write.
bool FileSink::Seek(std::uint64_t pos) {
    if (!file_ || failed_)
        return false;
    if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0)
        Fail();
    return !failed_;
}

bool FileSink::SeekToEnd() {
    if (!file_ || failed_)
        return false;
    if (std::fseek(file_, 0, SEEK_END) != 0)
        Fail();
    return !failed_;
}

} // namespace vx::format
