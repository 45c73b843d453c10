/*
 * Checks that runtime error numbers map to their standard descriptions, with other numbers sharing
 * a generic text, and that raise throws a RuntimeError carrying the number and its description.
 */
#include "platform/runtime/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(Errors, StandardDescriptions) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {59, "Bad record length"},
        {62, "Input past end of file"},
        {63, "Bad record number"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {340, "Control array element does not exist"},
        {0, "Application-defined or object-defined error"},
        {1000, "Application-defined or object-defined error"},
    };
    // Numbers without a standard text here, 0 and 1000, expect the generic one.
    for (const auto& c : cases)
        EXPECT_EQ(rt::error_description(c.number), c.text) << c.number;
}

TEST(Errors, RaiseCarriesNumberAndDescription) {
    try {
        rt::raise(rt::kDivisionByZero);
        // Reached only if raise returns instead of throwing.
        FAIL() << "no exception";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 11);
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    // Built directly, a RuntimeError keeps the caller's number and text.
    rt::RuntimeError own(1001, "Numero troppo grande");
    EXPECT_EQ(own.number(), 1001);
    EXPECT_STREQ(own.what(), "Numero troppo grande");
}

}  // namespace
