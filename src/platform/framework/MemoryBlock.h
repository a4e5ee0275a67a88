#pragma once
// A memory block of the application framework: a byte buffer with a size. Its bytes are
// immutable and shared, so handing a block on (or copying one) never copies the bytes.
// A block of unknown size (negative) exists only as the framework's marker for a block
// whose bounds nobody knows; it holds no bytes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace framework {

class MemoryBlock {
public:
    // An empty block, size 0.
    MemoryBlock() = default;
    explicit MemoryBlock(std::string bytes)
        : mBytes(std::make_shared<const std::string>(std::move(bytes))) {}
    MemoryBlock(const void* bytes, std::size_t size)
        : MemoryBlock(std::string(static_cast<const char*>(bytes), size)) {}
    // Shares the given bytes. A null pointer gives an empty block.
    explicit MemoryBlock(std::shared_ptr<const std::string> bytes) : mBytes(std::move(bytes)) {}

    static MemoryBlock UnknownSize() {
        MemoryBlock block;
        block.mUnknownSize = true;
        return block;
    }

    // The size in bytes, or -1 when it is unknown.
    std::int64_t Size() const noexcept {
        if (mUnknownSize) return -1;
        return mBytes ? static_cast<std::int64_t>(mBytes->size()) : 0;
    }
    std::string_view Bytes() const noexcept {
        return mBytes ? std::string_view(*mBytes) : std::string_view();
    }
    // The bytes themselves, shared; null for an empty block.
    const std::shared_ptr<const std::string>& Shared() const noexcept { return mBytes; }

private:
    std::shared_ptr<const std::string> mBytes;
    bool mUnknownSize = false;
};

}  // namespace framework
