#include <gtest/gtest.h>

#include <string>

#include "platform/framework/NoDestructor.h"

namespace {

struct Counted {
    Counted(std::string text, int* destroyed) : text(std::move(text)), destroyed(destroyed) {}
    ~Counted() { ++*destroyed; }
    std::string text;
    int* destroyed;
};

TEST(NoDestructor, BuildsInPlaceFromItsArgumentsAndNeverDestroys) {
    int destroyed = 0;
    {
        framework::NoDestructor<Counted> held("kept", &destroyed);
        EXPECT_EQ(held->text, "kept");
        (*held).text += " and changed";
        EXPECT_EQ(held.Get()->text, "kept and changed");
    }
    EXPECT_EQ(destroyed, 0);
}

}  // namespace
