#pragma once
// EXPECT_HR(expected, actual) and ASSERT_HR: HRESULT comparisons whose failure message shows
// both statuses in hex, with the expressions that produced them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

inline ::testing::AssertionResult HResultsEqual(const char* expectedText, const char* actualText,
                                                HRESULT expected, HRESULT actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  char hex[2][16];
  std::snprintf(hex[0], sizeof hex[0], "0x%08lX", static_cast<unsigned long>(expected));
  std::snprintf(hex[1], sizeof hex[1], "0x%08lX", static_cast<unsigned long>(actual));
  return ::testing::AssertionFailure() << actualText << " is " << hex[1] << ", expected "
                                       << expectedText << " (" << hex[0] << ")";
}

#define EXPECT_HR(expected, actual) EXPECT_PRED_FORMAT2(HResultsEqual, expected, actual)
#define ASSERT_HR(expected, actual) ASSERT_PRED_FORMAT2(HResultsEqual, expected, actual)
