#include "platform/runtime/heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANT_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANT_OWN_ALLOCATOR 1
#endif
#endif

namespace {

long minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(PrefaultHeap, WhatFollowsFindsItsPagesMapped) {
#ifdef QUORVANT_OWN_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    rt::prefault_heap(std::size_t{6} << 20);
    std::vector<char*> blocks;
    blocks.reserve(1024);
    const long before = minor_faults();
    // Four megabytes in blocks of a page: each block a page of its own.
    for (int i = 0; i < 1024; ++i) {
        auto* block = static_cast<char*>(std::malloc(4000));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, 4000);
        blocks.push_back(block);
    }
    const long faults = minor_faults() - before;
    for (char* block : blocks)
        std::free(block);
    EXPECT_LT(faults, 200);  // some 1000 without the prefault
}

TEST(PrefaultHeap, SizesItDoesNotTake) {
    // Nothing, and more than a program's start could want: no change, no crash.
    rt::prefault_heap(0);
    rt::prefault_heap(std::size_t{1} << 40);
    void* block = std::malloc(100);
    EXPECT_NE(block, nullptr);
    std::free(block);
}

}  // namespace
