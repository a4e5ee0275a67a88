#pragma once
// The runtime error family of the application framework. Every error that the framework
// or the system raises at run time derives from RuntimeException; a handler for the
// family catches them all, while errors of other families (std::bad_alloc, ...) pass by.
// Each kind reports its full type name, which error descriptions and logs show.

#include <exception>
#include <memory>
#include <string>

namespace framework {

class RuntimeException : public std::exception {
public:
    explicit RuntimeException(std::string message = {}) : mMessage(std::move(message)) {}

    const std::string& Message() const noexcept { return mMessage; }
    virtual std::string FullTypeName() const { return "RuntimeException"; }
    const char* what() const noexcept override { return mMessage.c_str(); }

private:
    std::string mMessage;
};

#define PASTELLO_RUNTIME_KIND(Kind)                                 \
    class Kind : public RuntimeException {                          \
    public:                                                         \
        using RuntimeException::RuntimeException;                   \
        std::string FullTypeName() const override { return #Kind; } \
    }

PASTELLO_RUNTIME_KIND(IllegalCastException);
PASTELLO_RUNTIME_KIND(KeyNotFoundException);
PASTELLO_RUNTIME_KIND(NilObjectException);
PASTELLO_RUNTIME_KIND(OutOfBoundsException);
PASTELLO_RUNTIME_KIND(OutOfMemoryException);
PASTELLO_RUNTIME_KIND(StackOverflowException);
PASTELLO_RUNTIME_KIND(TypeMismatchException);
PASTELLO_RUNTIME_KIND(UnsupportedFormatException);
PASTELLO_RUNTIME_KIND(InvalidParentException);
// Raised to unwind the program when it quits from deep inside a handler.
PASTELLO_RUNTIME_KIND(EndException);
// A file could not be created, opened, read or written; the message names the cause.
PASTELLO_RUNTIME_KIND(IOException);

#undef PASTELLO_RUNTIME_KIND

// A Cocoa exception that a message to an Objective-C object raised, turned into a runtime
// error. It keeps the exception object (an opaque, retained reference of the Objective-C
// layer) so that a handler can look at it; the framework itself never does.
class ObjCException : public RuntimeException {
public:
    ObjCException(std::string message, std::shared_ptr<void> exceptionObject)
        : RuntimeException(std::move(message)), mObject(std::move(exceptionObject)) {}
    std::string FullTypeName() const override { return "ObjCException"; }
    const std::shared_ptr<void>& ExceptionObject() const noexcept { return mObject; }

private:
    std::shared_ptr<void> mObject;
};

}  // namespace framework
