// Component-wise checks of points and vectors (bod, vektor or any x, y, z record).
#pragma once

#include <gtest/gtest.h>

template <typename A, typename B> void expect_near3(const A &got, const B &want, double tolerance)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

template <typename A, typename B> void expect_eq3(const A &got, const B &want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}
