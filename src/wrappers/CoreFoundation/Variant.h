#pragma once
// The value of a Core Foundation wrapper as one of a few kinds: nothing, text, a memory
// block, a list of values, a Boolean, a whole number or a floating-point number.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/framework/MemoryBlock.h"
#include "platform/framework/RuntimeException.h"

namespace CoreFoundation {

class Variant {
public:
    using List = std::vector<Variant>;

    Variant() = default;
    Variant(std::string text) : mValue(std::move(text)) {}
    // Without it a string literal would turn into a Boolean.
    Variant(const char* text) : mValue(std::string(text)) {}
    Variant(framework::MemoryBlock block) : mValue(std::move(block)) {}
    Variant(List list) : mValue(std::move(list)) {}
    Variant(bool value) : mValue(value) {}
    Variant(std::int64_t value) : mValue(value) {}
    Variant(double value) : mValue(value) {}

    bool IsNil() const noexcept { return std::holds_alternative<std::monostate>(mValue); }
    template <class T>
    bool Holds() const noexcept {
        return std::holds_alternative<T>(mValue);
    }
    // The value of the kind T; raises TypeMismatchException when it holds another kind.
    template <class T>
    const T& Get() const;

    // The value as text: text as it is, a memory block's bytes, "True" or "False", a
    // number in decimal, nothing as the empty text. A list has no text: it raises
    // TypeMismatchException.
    std::string StringValue() const;

private:
    std::variant<std::monostate, std::string, framework::MemoryBlock, List, bool, std::int64_t,
                 double>
        mValue;
};

template <class T>
const T& Variant::Get() const {
    if (const T* value = std::get_if<T>(&mValue)) return *value;
    throw framework::TypeMismatchException("The variant holds another kind of value.");
}

}  // namespace CoreFoundation
