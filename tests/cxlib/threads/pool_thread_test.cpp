#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CXMemoryPoolBase.h"
#include "CXMemoryPoolTmpl.h"
#include "CXMemorySizePool.h"
#include "cxlib/threads/wait_for.h"

TEST(CXMemoryPoolThreadTest, ConcurrentBlocksNeverOverlap)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 48);
    CXMemorySizePool sizePool(4096, 7);
    Deadline deadline(kTestDeadline);
    constexpr int kThreads = 4, kBlocks = 2000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                std::vector<void*> mine;
                for (int i = 0; i < kBlocks; ++i) {
                    void* p = pool.AllocateMemory(48);
                    std::fill_n(static_cast<char*>(p), 48, static_cast<char>(t));
                    mine.push_back(p);
                    void* q = sizePool.AllocateMemory(1 + (i % 300));
                    sizePool.FreeMemory(q, 1 + (i % 300));
                }
                for (void* p : mine)
                    for (int b = 0; b < 48; ++b)
                        ASSERT_EQ(static_cast<char*>(p)[b], static_cast<char>(t));
                if (round < 2) {
                    for (void* p : mine)
                        pool.FreeMemory(p);
                } else {
                    kept[t] = mine;
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::vector<void*> all;
    for (auto& v : kept)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(kThreads) * kBlocks);
}

// Threads free blocks into the same classes while others take them out: every block handed out
// must end up cached exactly once, none lost and none linked twice.
TEST(CXMemoryPoolThreadTest, SizePoolCachesEveryFreedBlockOnce)
{
    CXMemorySizePool pool(4096, 7);
    Deadline deadline(kTestDeadline);
    constexpr int kThreads = 4, kRounds = 300, kHeld = 16;
    std::vector<std::set<void*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                void* held[kHeld];
                for (int i = 0; i < kHeld; ++i) {
                    const size_t size = 1 + ((round + i) % 3) * 128;  // classes 0, 1 and 2
                    held[i] = pool.AllocateMemory(size);
                    ASSERT_NE(held[i], nullptr);
                    std::memset(held[i], t, size);
                    seen[t].insert(held[i]);
                }
                for (int i = 0; i < kHeld; ++i) {
                    const size_t size = 1 + ((round + i) % 3) * 128;
                    for (size_t b = 0; b < size; ++b)
                        ASSERT_EQ(static_cast<unsigned char*>(held[i])[b], t)
                            << "block shared between threads";
                    pool.FreeMemory(held[i], size);
                }
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::set<void*> all;
    for (auto& s : seen)
        all.insert(s.begin(), s.end());
    uint32_t cached = 0;
    for (uint32_t k = 0; k < pool.m_dwElementSize; ++k)
        cached += pool.GetCachedCount(k);
    EXPECT_EQ(cached, all.size());
    // Taking them all out again yields each distinct block once.
    std::set<void*> back;
    std::vector<std::pair<void*, uint32_t>> taken;
    for (uint32_t k = 0; k < 3; ++k) {
        while (pool.GetCachedCount(k) != 0) {
            void* p = pool.AllocateMemory(pool.GetClassSize(k));
            EXPECT_TRUE(back.insert(p).second);
            taken.emplace_back(p, k);
        }
    }
    EXPECT_EQ(back, all);
    for (auto& [p, k] : taken)
        pool.FreeMemory(p, pool.GetClassSize(k));
}

// Blocks a thread frees stay in its cache while it runs and go back to the pool when it ends:
// another thread then reuses every one of them before the pool grows.
TEST(CXMemoryPoolThreadTest, BlocksCachedByAnEndedThreadAreReused)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 64);
    const uint32_t perChunk = pool.GetSlotsPerChunk();
    std::set<void*> freed;
    std::thread([&] {
        std::vector<void*> blocks;
        for (uint32_t i = 0; i < perChunk; ++i)
            blocks.push_back(pool.AllocateMemory(64));
        for (void* p : blocks)
            pool.FreeMemory(p);
        freed.insert(blocks.begin(), blocks.end());
    }).join();
    ASSERT_EQ(pool.GetChunkCount(), 1u);
    for (uint32_t i = 0; i < perChunk; ++i)
        EXPECT_EQ(freed.count(pool.AllocateMemory(64)), 1u) << "block " << i;
    EXPECT_EQ(pool.GetChunkCount(), 1u);
}

// FreeAll frees the chunks under the blocks the calling thread has cached: they are never handed
// out again (the sanitizer reports the write into a freed chunk otherwise). Nor are those of a
// destroyed pool to a new pool made at the same address.
TEST(CXMemoryPoolThreadTest, CachedBlocksDieWithTheirChunks)
{
    alignas(CXMemoryPoolBase) unsigned char storage[sizeof(CXMemoryPoolBase)];
    auto* pool = new (storage) CXMemoryPoolBase;
    pool->SetSize(8192, 32);
    pool->FreeMemory(pool->AllocateMemory(32));
    pool->FreeAll();
    EXPECT_EQ(pool->GetChunkCount(), 0u);
    ASSERT_NE(pool->AllocateMemory(32), nullptr);
    EXPECT_EQ(pool->GetChunkCount(), 1u);

    pool->FreeMemory(pool->AllocateMemory(32));
    pool->~CXMemoryPoolBase();
    pool = new (storage) CXMemoryPoolBase;
    pool->SetSize(8192, 32);
    ASSERT_NE(pool->AllocateMemory(32), nullptr);
    EXPECT_EQ(pool->GetChunkCount(), 1u);
    pool->~CXMemoryPoolBase();
}

namespace {

struct PooledThing {
    CX_DECLARE_MEMORY_POOL(PooledThing)
    char bytes[40];
};

constexpr int kLateFrees = 600;

// Pooled objects freed by a destructor that runs after the thread's block cache is gone.
struct LateFreer {
    std::vector<PooledThing*> things;
    void (*after)() = nullptr;
    ~LateFreer()
    {
        for (PooledThing* p : things)
            delete p;
        if (after != nullptr)
            after();
    }
};

// Allocates twice as many objects as were freed late, so that every block those frees could have
// put on a list is handed out, and says whether they are all distinct; keeps them.
bool AllocateDistinct(std::vector<PooledThing*>& out)
{
    for (int i = 0; i < 2 * kLateFrees; ++i)
        out.push_back(new PooledThing);
    std::set<PooledThing*> distinct(out.begin(), out.end());
    return distinct.size() == out.size() && distinct.count(nullptr) == 0;
}

}  // namespace

// A thread_local object made before the thread's block cache is destroyed after it: the blocks it
// frees then go to the shared list once each, never into the dead cache as well.
TEST(CXMemoryPoolThreadTest, BlocksFreedAfterTheThreadsCacheIsGoneAreHandedOutOnce)
{
    std::thread([] {
        thread_local LateFreer late;  // made first, so destroyed after the thread's cache
        for (int i = 0; i < kLateFrees; ++i)
            late.things.push_back(new PooledThing);
        // A few freed and taken again, so that the cache holds blocks when the thread ends.
        for (int i = 0; i < 40; ++i)
            delete late.things[i];
        for (int i = 0; i < 40; ++i)
            late.things[i] = new PooledThing;
    }).join();
    std::vector<PooledThing*> again;
    EXPECT_TRUE(AllocateDistinct(again));
    for (PooledThing* p : again)
        delete p;
}

// The main thread's cache goes before static destruction; objects freed during static
// destruction, then more allocated, are all distinct blocks.
TEST(CXMemoryPoolThreadTest, BlocksFreedDuringStaticDestructionAreHandedOutOnce)
{
    EXPECT_EXIT(
        {
            static LateFreer late;
            for (int i = 0; i < kLateFrees; ++i)
                late.things.push_back(new PooledThing);
            late.after = [] {
                std::vector<PooledThing*> again;
                std::_Exit(AllocateDistinct(again) ? 0 : 3);
            };
            std::exit(1);
        },
        testing::ExitedWithCode(0), "");
}

// A thread that uses more pools than its cache has entries serves the others from their shared
// lists: every pool still hands out distinct blocks of its own chunks, and reuses what was freed.
TEST(CXMemoryPoolThreadTest, MorePoolsThanCacheEntries)
{
    constexpr int kPools = 40, kBlocks = 100;
    std::vector<std::unique_ptr<CXMemoryPoolBase>> pools;
    for (int i = 0; i < kPools; ++i) {
        pools.push_back(std::make_unique<CXMemoryPoolBase>());
        pools.back()->SetSize(8192, 32 + 16 * (i % 4));
    }
    auto takeAll = [&](std::vector<std::vector<void*>>& taken) {
        taken.assign(kPools, {});
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kPools; ++i) {
                auto& mine = taken[i];
                for (int b = 0; b < kBlocks; ++b) {
                    void* p = pools[i]->AllocateMemory(pools[i]->GetElementSize());
                    ASSERT_NE(p, nullptr);
                    std::memset(p, i, pools[i]->GetElementSize());
                    mine.push_back(p);
                }
            }
            for (int i = 0; i < kPools; ++i)
                for (void* p : taken[i])
                    for (uint32_t b = 0; b < pools[i]->GetElementSize(); ++b)
                        ASSERT_EQ(static_cast<unsigned char*>(p)[b], i) << "pool " << i;
            if (round == 0) {
                for (int i = 0; i < kPools; ++i) {
                    for (void* p : taken[i])
                        pools[i]->FreeMemory(p);
                    taken[i].clear();
                }
            }
        }
    };
    std::vector<std::vector<void*>> first, second;
    std::thread([&] {
        takeAll(first);
        for (int i = 0; i < kPools; ++i)
            for (void* p : first[i])
                pools[i]->FreeMemory(p);
    }).join();
    takeAll(second);
    for (int i = 0; i < kPools; ++i) {
        std::set<void*> distinct(second[i].begin(), second[i].end());
        EXPECT_EQ(distinct.size(), size_t(kBlocks)) << "pool " << i;
        // What the ended thread freed was reused: one chunk holds them all.
        EXPECT_EQ(pools[i]->GetChunkCount(), 1u) << "pool " << i;
    }
}

// A thread holds cached blocks of a pool that is destroyed (and another made at its address)
// before the thread ends: the ending thread gives nothing back to either (the sanitizer reports
// a touch of the freed chunks), and the new pool hands out its own blocks.
TEST(CXMemoryPoolThreadTest, AThreadEndingAfterItsPoolWasDestroyed)
{
    alignas(CXMemoryPoolBase) unsigned char storage[sizeof(CXMemoryPoolBase)];
    auto* pool = new (storage) CXMemoryPoolBase;
    pool->SetSize(8192, 48);
    std::atomic<int> step{0};
    Deadline deadline(kTestDeadline, [&] { return "step " + std::to_string(step.load()); });
    std::set<void*> old;
    std::thread worker([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < 20; ++i)
            blocks.push_back(pool->AllocateMemory(48));
        old.insert(blocks.begin(), blocks.end());
        for (void* p : blocks)
            pool->FreeMemory(p);  // cached by this thread
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
    });
    ASSERT_TRUE(WaitFor([&] { return step.load() == 1; }));
    pool->~CXMemoryPoolBase();
    pool = new (storage) CXMemoryPoolBase;
    pool->SetSize(8192, 48);
    step = 2;
    worker.join();
    std::set<void*> fresh;
    for (int i = 0; i < 100; ++i) {
        void* p = pool->AllocateMemory(48);
        std::memset(p, 1, 48);
        EXPECT_TRUE(fresh.insert(p).second);
    }
    EXPECT_EQ(pool->GetChunkCount(), 1u);
    pool->~CXMemoryPoolBase();
}

// Threads that end while FreeAll runs: each gives its cached blocks back before the chunks go or
// not at all, so the first allocation afterwards makes a new chunk and never hands out a block of
// a freed one (the sanitizer reports the read of the freed chunk otherwise). The race is narrow:
// many rounds, several threads ending in each.
TEST(CXMemoryPoolThreadTest, ThreadsEndingWhileFreeAllRunsGiveNothingToTheEmptiedPool)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 48);
    constexpr int kRounds = 1000, kThreads = 3;
    Deadline deadline(kTestDeadline);
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                void* blocks[8];
                for (void*& p : blocks)
                    p = pool.AllocateMemory(48);
                for (void* p : blocks)
                    pool.FreeMemory(p);  // cached by this thread until it ends
                ready.fetch_add(1);
            });
        }
        while (ready.load() != kThreads)
            std::this_thread::yield();
        pool.FreeAll();
        for (std::thread& th : threads)
            th.join();
        void* p = pool.AllocateMemory(48);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, 48);
        ASSERT_EQ(pool.GetChunkCount(), 1u) << "round " << round;
        pool.FreeAll();
    }
}
