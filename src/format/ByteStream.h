#pragma once
// The byte I/O the setup package layout is read and written through: files,
// memory, and (in tests) devices that fail on purpose are interchangeable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx::format {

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

// A file opened for reading; its size is taken when it is opened.
class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();
    std::size_t Read(void* data, std::size_t size) override;
    std::uint64_t Size() const override { return size_; }
    std::uint64_t Position() const override { return pos_; }
    bool Seek(std::uint64_t pos) override;

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};

// A file opened for writing. Writes go through a buffer; Close reports
// whether everything reached the file.
class FileSink : public ByteSink {
public:
    enum class Mode { Create, Update }; // Create truncates; Update keeps the content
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

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

} // namespace vx::format
