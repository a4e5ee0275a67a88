#pragma once
// Helpers for the tests of the Objective-C layer: strings and selectors in one call, and a
// fixture whose autorelease pool is popped after every test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/objc/Exception.h"
#include "platform/objc/Runtime.h"

namespace objc_test {

// An autoreleased NSString.
inline id Str(std::string_view text) { return objc_autorelease((id) CFStringCreateWithUTF8(text)); }
inline std::string Text(id string) { return CFStringToUTF8((CFStringRef) string); }
inline SEL Sel(const char* name) { return sel_registerName(name); }

// The name of the Cocoa exception that `body` raises; empty when it raises none.
template <class Body>
std::string RaisedName(Body&& body) {
    const id exception = objc_exception_try(std::forward<Body>(body));
    if (exception == nullptr) return {};
    const std::string name = Text(objc_msgSend(exception, Sel("name")));
    objc_release(exception);
    return name;
}

class ObjCTest : public ::testing::Test {
protected:
    void SetUp() override { mPool = objc_autoreleasePoolPush(); }
    void TearDown() override { objc_autoreleasePoolPop(mPool); }

private:
    void* mPool = nullptr;
};

}  // namespace objc_test
