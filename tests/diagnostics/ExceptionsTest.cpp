/*
 * Tests Exceptions::Description, which turns an exception into a readable name. It gives "<null>"
 * for no exception and a fixed name for each well-known kind. For any other kind it uses the type
 * name with a trailing "Exception" removed, matched ignoring case, and falls back to "Unknown exc
 * type" when nothing is left. A message, when there is one, follows in parentheses. NamedError
 * lets each case choose its type name freely.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "diagnostics/Exceptions.h"

namespace {

using namespace framework;
using Exceptions::Description;

// A runtime error of a kind outside the well-known ones, with a type name of our choice.
class NamedError : public RuntimeException {
public:
    NamedError(std::string typeName, std::string message = {})
        : RuntimeException(std::move(message)), mTypeName(std::move(typeName)) {}
    // Overriding FullTypeName is the only thing that separates these cases from a plain
    // RuntimeException, which the table maps to "Runtime".
    std::string FullTypeName() const override { return mTypeName; }

private:
    std::string mTypeName;
};

TEST(Exceptions, MissingErrorIsNull) { EXPECT_EQ(Description(nullptr), "<null>"); }

// The last six cases trace the name rule: "ParseException" and "ParseEXCEPTION" both give "Parse";
// "Exception" and "" give the fallback; "ParseError" and "Except", which lack the full suffix, are
// kept as they are.
TEST(Exceptions, NameOfEachKind) {
    const struct {
        std::function<std::unique_ptr<RuntimeException>()> make;
        std::string expected;
    } cases[] = {
        {[] { return std::make_unique<IllegalCastException>(); }, "Illegal Cast"},
        {[] { return std::make_unique<KeyNotFoundException>(); }, "Key Not Found"},
        {[] { return std::make_unique<NilObjectException>(); }, "Nil Object"},
        {[] { return std::make_unique<OutOfBoundsException>(); }, "Out Of Bounds"},
        {[] { return std::make_unique<OutOfMemoryException>(); }, "Out Of Memory"},
        {[] { return std::make_unique<StackOverflowException>(); }, "Stack Overflow"},
        {[] { return std::make_unique<TypeMismatchException>(); }, "Type Mismatch"},
        {[] { return std::make_unique<UnsupportedFormatException>(); }, "Unsupported Format"},
        {[] { return std::make_unique<InvalidParentException>(); }, "Invalid Parent"},
        {[] { return std::make_unique<EndException>(); }, "End (quit)"},
        {[] { return std::make_unique<IOException>(); }, "IO"},
        {[] { return std::make_unique<RuntimeException>(); }, "Runtime"},
        {[] { return std::make_unique<NamedError>("ParseException"); }, "Parse"},
        {[] { return std::make_unique<NamedError>("ParseEXCEPTION"); }, "Parse"},
        {[] { return std::make_unique<NamedError>("Exception"); }, "Unknown exc type"},
        {[] { return std::make_unique<NamedError>(""); }, "Unknown exc type"},
        {[] { return std::make_unique<NamedError>("ParseError"); }, "ParseError"},
        {[] { return std::make_unique<NamedError>("Except"); }, "Except"},
    };
    for (const auto& c : cases) {
        const auto error = c.make();
        // The type name is printed with each failure, because the case table has no other label to
        // show which entry failed.
        EXPECT_EQ(Description(error.get()), c.expected) << error->FullTypeName();
    }
}

TEST(Exceptions, MessageFollowsInParentheses) {
    const NilObjectException nil("abc");
    EXPECT_EQ(Description(&nil), "Nil Object (abc)");
    const NamedError other("ParseException", "line 3");
    EXPECT_EQ(Description(&other), "Parse (line 3)");
}

TEST(Exceptions, SubclassCountsAsItsKindAndTheEarlierKindWins) {
    class ColumnMissing : public NilObjectException {
    public:
        // The kind is decided by the class the object derives from, not by its type name: this
        // subclass still describes as "Nil Object", even though stripping its name would give
        // "ColumnMissing".
        std::string FullTypeName() const override { return "ColumnMissingException"; }
    };
    const ColumnMissing subclass;
    EXPECT_EQ(Description(&subclass), "Nil Object");

    // BadIndex contains two RuntimeException bases, so the cast picks one to give the call an
    // unambiguous pointer. The result is "Key Not Found" even through the OutOfBounds view,
    // because Key Not Found is checked first.
    class BadIndex : public OutOfBoundsException, public KeyNotFoundException {};
    const BadIndex both;
    EXPECT_EQ(Description(&static_cast<const OutOfBoundsException&>(both)), "Key Not Found");
}

}  // namespace
