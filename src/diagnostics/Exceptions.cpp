/*
 * Turns a runtime exception into a short description. The kind name comes from testing the dynamic
 * type against a fixed list in order; any other type uses its type name less a trailing
 * "Exception". The message follows in parentheses when there is one.
 */
#include "diagnostics/Exceptions.h"

#include "platform/framework/Text.h"

namespace Exceptions {
namespace {

template <class Kind>
bool Is(const framework::RuntimeException& error) {
    // dynamic_cast also matches subclasses, so in KindName the first listed kind that an exception
    // derives from wins.
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

// The name of a kind outside the well-known ones: its type name less "Exception".
std::string TypeName(const framework::RuntimeException& error) {
    static constexpr std::string_view kSuffix = "Exception";
    std::string name = error.FullTypeName();
    // The suffix is compared ignoring case: "FooException" and "Fooexception" both give "Foo". A
    // type named just "Exception" is left empty and reported as "Unknown exc type".
    if (name.size() >= kSuffix.size() &&
        framework::EqualsIgnoreCase(std::string_view(name).substr(name.size() - kSuffix.size()),
                                    kSuffix))
        name.resize(name.size() - kSuffix.size());
    return name.empty() ? "Unknown exc type" : name;
}

std::string KindName(const framework::RuntimeException& error) {
    using namespace framework;
    if (Is<IllegalCastException>(error)) return "Illegal Cast";
    if (Is<KeyNotFoundException>(error)) return "Key Not Found";
    if (Is<NilObjectException>(error)) return "Nil Object";
    if (Is<OutOfBoundsException>(error)) return "Out Of Bounds";
    if (Is<OutOfMemoryException>(error)) return "Out Of Memory";
    if (Is<StackOverflowException>(error)) return "Stack Overflow";
    if (Is<TypeMismatchException>(error)) return "Type Mismatch";
    if (Is<UnsupportedFormatException>(error)) return "Unsupported Format";
    if (Is<InvalidParentException>(error)) return "Invalid Parent";
    if (Is<EndException>(error)) return "End (quit)";
    return TypeName(error);
}

}  // namespace

// Null gives "<null>". An OutOfBoundsException with the message "index 5" gives "Out Of Bounds
// (index 5)", and with an empty message just "Out Of Bounds".
std::string Description(const framework::RuntimeException* error) {
    if (!error) return "<null>";
    std::string name = KindName(*error);
    if (error->Message().empty()) return name;
    return name + " (" + error->Message() + ")";
}

}  // namespace Exceptions
