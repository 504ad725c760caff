#pragma once
// The byte I/O the setup package layout is read and written through: files,
// memory, and (in tests) devices that fail on purpose are interchangeable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx::format {

// Why a file could not be read.
enum class InputError { None, CannotOpen, NotAFile, TooLarge };

// Opens path for reading without waiting on it (a named pipe or a device
// cannot hold the program up) and refuses anything but a regular file. The
// descriptor and the size the file has now, or -1 with error set.
int OpenForInput(const std::string& path, std::uint64_t& size, InputError& error);

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes; returns how many were read (0 at the end).
    virtual std::size_t Read(void* data, std::size_t size) = 0;
    virtual std::uint64_t Size() const = 0;
    virtual std::uint64_t Position() const = 0;
    // False when pos lies beyond the end.
    virtual bool Seek(std::uint64_t pos) = 0;

    std::uint64_t Remaining() const { return Size() - Position(); }
    bool ReadExact(void* data, std::size_t size) { return Read(data, size) == size; }
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual std::uint64_t Position() const = 0;
    virtual bool Seek(std::uint64_t pos) = 0;
    virtual bool SeekToEnd() = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit MemorySource(const std::vector<std::uint8_t>& bytes)
        : MemorySource(bytes.data(), bytes.size()) {}
    std::size_t Read(void* data, std::size_t size) override;
    std::uint64_t Size() const override { return size_; }
    std::uint64_t Position() const override { return pos_; }
    bool Seek(std::uint64_t pos) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

class MemorySink : public ByteSink {
public:
    bool Write(const void* data, std::size_t size) override;
    std::uint64_t Position() const override { return pos_; }
    bool Seek(std::uint64_t pos) override;
    bool SeekToEnd() override;
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// A regular file opened for reading (OpenForInput). Its size is taken when it
// is opened, and no more than that is read: a file that grows meanwhile
// cannot make a reader go on for ever.
class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();
    // Why the last Open failed.
    InputError Error() const { return error_; }
    // False when the file's size is no longer the one taken at Open.
    bool SizeUnchanged() const;
    std::size_t Read(void* data, std::size_t size) override;
    std::uint64_t Size() const override { return size_; }
    std::uint64_t Position() const override { return pos_; }
    bool Seek(std::uint64_t pos) override;

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    InputError error_ = InputError::None;
};

// A file opened for writing. Writes go through a buffer; Close reports
// whether everything reached the file.
class FileSink : public ByteSink {
public:
    // Create truncates; Update keeps the content; CreateNoFollow is Create
    // refusing a symbolic link at path.
    enum class Mode { Create, Update, CreateNoFollow };
    FileSink() = default;
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool Open(const std::string& path, Mode mode);
    bool IsOpen() const { return file_ != nullptr; }
    bool Close();
    bool Write(const void* data, std::size_t size) override;
    std::uint64_t Position() const override;
    bool Seek(std::uint64_t pos) override;
    bool SeekToEnd() override;
    bool Failed() const { return failed_; }
    // The system's error number of the first failure (0: none known), kept
    // because errno may be another thread's or overwritten by then.
    int Error() const { return error_; }

private:
    void Fail();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace vx::format
