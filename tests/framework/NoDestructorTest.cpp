#include <gtest/gtest.h>

#include "platform/framework/NoDestructor.h"

namespace {

// Holds nothing on the heap: a holder that goes out of scope here leaks by design.
struct Counted {
    Counted(int value, int* destroyed) : value(value), destroyed(destroyed) {}
    ~Counted() { ++*destroyed; }
    int value;
    int* destroyed;
};

TEST(NoDestructor, BuildsInPlaceFromItsArgumentsAndNeverDestroys) {
    int destroyed = 0;
    {
        framework::NoDestructor<Counted> held(7, &destroyed);
        EXPECT_EQ(held->value, 7);
        (*held).value += 1;
        EXPECT_EQ(held.Get()->value, 8);
    }
    EXPECT_EQ(destroyed, 0);
}

}  // namespace
