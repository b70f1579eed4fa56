/*
 * Checks the fixed-size pool and the size-class pool by what they hand out. A fixed pool cuts each
 * chunk into 16-byte-aligned slots, grows one chunk at a time, reuses the last freed block first,
 * and refuses and reports a request whose size is not its element size. Classes that declare a
 * pool take their new and delete from it, and blocks arrive zero-filled. The size-class pool files
 * each block by its own class, reuses a class's oldest freed block first, and refuses and reports
 * sizes outside its classes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CXMemoryPoolTmpl.h"
#include "CXMemorySizePool.h"

namespace {

// Counts occurrences rather than lines: the search resumes one byte past each match, so
// overlapping matches are counted too.
size_t CountLines(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1))
        ++count;
    return count;
}

bool Aligned16(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % 16 == 0;
}

struct Record16 {
    char bytes[16];
};

// The constructor count lets a test see whether any constructor ran on a block the pool refused.
class PooledBase {
public:
    CX_DECLARE_MEMORY_POOL(PooledBase)
    PooledBase() { ++s_nConstructed; }
    virtual ~PooledBase() = default;
    static int s_nConstructed;
    int32_t m_nValue = 1;
};
int PooledBase::s_nConstructed = 0;

// Larger than its base and without a pool of its own: refused.
class UnpooledDerived : public PooledBase {
public:
    // The extra member makes this class larger than PooledBase, so the base's pool refuses its
    // size.
    double m_Extra[4] = {};
};

class PooledDerived : public PooledBase {
public:
    // With its own pool, a PooledDerived gets blocks of its own size even though it derives from a
    // pooled class.
    CX_DECLARE_MEMORY_POOL(PooledDerived)
    double m_Extra[4] = {};
};

// A pooled record whose constructor sets one member and leaves the others to the pool's zeros.
class PooledRecord {
public:
    // Only m_nSet is set by the constructor, so the other members show what the pool left in the
    // block.
    CX_DECLARE_MEMORY_POOL(PooledRecord)
    PooledRecord() : m_nSet(5) {}
    int32_t m_nSet;
    int32_t m_nLeft;
    char m_szName[40];
    PooledRecord* m_pNext;
};

}  // namespace

TEST(CXMemoryPoolTest, ChunksAreCutIntoAscendingAlignedSlots)
{
    struct Case {
        uint32_t element;
        uint32_t slot;
    };
    // Each slot is the element size rounded up to a multiple of 16: 17 and 24 both give 32, and
    // 100 gives 112.
    const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {24, 32}, {100, 112}, {8192, 8192}};
    for (const Case& c : cases) {
        CXMemoryPoolBase pool;
        pool.SetSize(8192, c.element);
        EXPECT_EQ(pool.GetSlotSize(), c.slot) << "element " << c.element;
        // One slot more than fits in the 8192 bytes: for a slot of 32 that is 8192 / 32 + 1 = 257.
        EXPECT_EQ(pool.GetSlotsPerChunk(), 8192 / c.slot + 1) << "element " << c.element;
        // Each chunk has a 16-byte head before its slots, so with 257 slots of 32 the chunk is 16
        // + 8224 = 8240 bytes.
        EXPECT_EQ(pool.GetChunkSize(), 16 + pool.GetSlotsPerChunk() * c.slot)
            << "element " << c.element;
        char* first = static_cast<char*>(pool.AllocateMemory(c.element));
        char* second = static_cast<char*>(pool.AllocateMemory(c.element));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(Aligned16(first));
        // Two allocations from a fresh chunk lie next to each other, exactly one slot apart.
        EXPECT_EQ(second - first, static_cast<ptrdiff_t>(c.slot)) << "element " << c.element;
        EXPECT_EQ(pool.GetChunkCount(), 1u);
    }
}

TEST(CXMemoryPoolTest, GrowsByChunksAndReusesTheLastFreedBlock)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 16);
    // For a slot of 16 there are 8192 / 16 + 1 = 513 slots, and all of them are taken before a
    // second chunk is made.
    EXPECT_EQ(pool.GetSlotsPerChunk(), 513u);
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < pool.GetSlotsPerChunk(); ++i)
        blocks.push_back(pool.AllocateMemory(16));
    EXPECT_EQ(pool.GetChunkCount(), 1u);
    void* next = pool.AllocateMemory(16);
    EXPECT_EQ(pool.GetChunkCount(), 2u);
    for (void* b : blocks)
        EXPECT_NE(b, next);

    // Block 7 is freed before block 3, so the next two allocations test last-in, first-out reuse.
    pool.FreeMemory(blocks[7]);
    pool.FreeMemory(blocks[3]);
    EXPECT_EQ(pool.AllocateMemory(16), blocks[3]);
    EXPECT_EQ(pool.AllocateMemory(16), blocks[7]);
}

TEST(CXMemoryPoolTest, WrongSizesAndNullAreRefusedAndReported)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 24);
    ::testing::internal::CaptureStderr();
    // Both a larger and a smaller size are refused, but only 25 is checked with its full message.
    EXPECT_EQ(pool.AllocateMemory(25), nullptr);
    EXPECT_EQ(pool.AllocateMemory(23), nullptr);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(out, "[CXMemoryPoolBase::AllocateMemory] : tSize is not m_dwElementSize. "
                              "[tSize=25, m_dwElementSize=24]"),
              1u)
        << out;
    EXPECT_EQ(CountLines(out, "tSize is not m_dwElementSize."), 2u) << out;
    // A refused request does not make a chunk.
    EXPECT_EQ(pool.GetChunkCount(), 0u);

    ::testing::internal::CaptureStderr();
    pool.FreeMemory(nullptr);
    out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountLines(out, "[CXMemoryPoolBase::FreeMemory] : Memory is NULL\n"), 1u) << out;
}

TEST(CXMemoryPoolTest, PooledClassesTakeTheirBlocksFromTheirOwnPool)
{
    auto& basePool = CXMemoryPoolTmpl<PooledBase, 8192>::GetPool();
    EXPECT_EQ(basePool.GetElementSize(), sizeof(PooledBase));
    // The test expects a class to have one pool however its template is spelled.
    EXPECT_EQ(&basePool, &CXMemoryPoolTmpl<PooledBase>::GetPool()) << "one pool per class";

    PooledBase* a = new PooledBase;
    PooledBase* b = new PooledBase;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Aligned16(a));
    EXPECT_EQ(reinterpret_cast<char*>(b) - reinterpret_cast<char*>(a),
              static_cast<ptrdiff_t>(basePool.GetSlotSize()));
    delete b;
    // The block that was freed most recently is the first one handed out again.
    EXPECT_EQ(new PooledBase, b) << "the freed block comes back first";
    delete b;
    delete a;

    const int constructed = PooledBase::s_nConstructed;
    ::testing::internal::CaptureStderr();
    // UnpooledDerived inherits PooledBase's operator new, which passes the larger size to the base
    // pool and gets null.
    PooledBase* refused = new UnpooledDerived;
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(PooledBase::s_nConstructed, constructed) << "no constructor runs on a refused block";
    EXPECT_NE(out.find("tSize is not m_dwElementSize."), std::string::npos);

    PooledBase* derived = new PooledDerived;
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(Aligned16(derived));
    // The virtual destructor makes delete use the deallocation function of the dynamic type,
    // PooledDerived, so the block goes back to that class's pool.
    delete derived;  // through the base: back to the derived class's pool
    EXPECT_EQ(static_cast<PooledBase*>(new PooledDerived), derived);
    delete derived;
}

// Blocks come zero-filled whether fresh (from a new chunk or the heap) or reused after their last
// user filled them.
TEST(CXMemoryPoolTest, BlocksAreZeroFilledFreshAndReused)
{
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 40);
    CXMemorySizePool sizePool(4096, 7);
    // These sizes cover the first and last size of class 0, the first size of class 1, and the
    // largest class, 32.
    const size_t sizes[] = {1, 128, 129, 4224};
    auto allZero = [](const void* p, size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    };
    std::vector<void*> fixed, sized;
    for (const char* pass : {"fresh", "reused"}) {
        for (int i = 0; i < 3; ++i) {
            void* p = pool.AllocateMemory(40);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(allZero(p, 40)) << pass << " fixed block " << i;
            std::memset(p, 0xCD, 40);
            fixed.push_back(p);
        }
        for (size_t size : sizes) {
            void* p = sizePool.AllocateMemory(size);
            ASSERT_NE(p, nullptr);
            // The usable size is the class size of (size - 1) >> 7. For example, 129 gives class
            // 1, and 4224 gives 4223 >> 7 = 32.
            const size_t usable = sizePool.GetClassSize(static_cast<uint32_t>((size - 1) >> 7));
            EXPECT_TRUE(allZero(p, usable)) << pass << " size-pool block of " << size;
            std::memset(p, 0xCD, usable);
            sized.push_back(p);
        }
        for (void* p : fixed)
            pool.FreeMemory(p);
        for (size_t i = 0; i < sized.size(); ++i)
            sizePool.FreeMemory(sized[i], sizes[i]);
        fixed.clear();
        sized.clear();
    }

    PooledRecord* first = new PooledRecord;
    ASSERT_NE(first, nullptr);
    // The block is dirtied through a raw pointer so that the next test can tell pool zeroing apart
    // from member initialisers.
    std::memset(static_cast<void*>(first), 0xEE, sizeof(PooledRecord));
    delete first;
    PooledRecord* again = new PooledRecord;
    ASSERT_EQ(again, first) << "the same block comes back";
    EXPECT_EQ(again->m_nSet, 5);
    // m_nLeft was 0xEE bytes before the delete, so reading 0 here shows that the reused block was
    // zero-filled.
    EXPECT_EQ(again->m_nLeft, 0);
    EXPECT_EQ(again->m_szName[0], '\0');
    EXPECT_EQ(again->m_szName[39], '\0');
    EXPECT_EQ(again->m_pNext, nullptr);
    delete again;
}

TEST(CXMemorySizePoolTest, SizeClassesOfTheGlobalPool)
{
    CXMemorySizePool& pool = CXMemorySizePool::GetGlobal();
    EXPECT_EQ(pool.m_dwMaxSize, 4096u);
    // The global pool has 33 classes of 128 bytes each: class 32 is 33 * 128 = 4224 bytes, one
    // class beyond the 4096 maximum.
    EXPECT_EQ(pool.m_dwElementSize, 33u);
    EXPECT_EQ(pool.m_bShiftByteAlign, 7);
    EXPECT_EQ(pool.GetClassSize(32), 4224u);
}

TEST(CXMemorySizePoolTest, AllocatesByClassAndRefusesOutOfRange)
{
    CXMemorySizePool pool(4096, 7);
    struct Case {
        size_t size;
        uint32_t cls;
    };
    // The class is (size - 1) >> 7. For example, 4096 gives 4095 >> 7 = 31, and 4224 gives 32.
    const Case cases[] = {{1, 0}, {128, 0}, {129, 1}, {256, 1}, {4096, 31}, {4224, 32}};
    for (const Case& c : cases) {
        void* block = pool.AllocateMemory(c.size);
        ASSERT_NE(block, nullptr) << c.size;
        EXPECT_TRUE(Aligned16(block));
        std::memset(block, 0xAB, pool.GetClassSize(c.cls));  // the whole class size is usable
        pool.FreeMemory(block, c.size);
        // A freed block is cached under its class, and the next request of that class takes it
        // back.
        EXPECT_EQ(pool.GetCachedCount(c.cls), 1u) << c.size;
        EXPECT_EQ(pool.AllocateMemory(c.size), block) << c.size;
        pool.FreeMemory(block, c.size);
    }

    // A size of zero is refused. The test does not check for any message here.
    EXPECT_EQ(pool.AllocateMemory(0), nullptr);
    ::testing::internal::CaptureStderr();
    // 4225 gives 4224 >> 7 = 33, which equals the class count, so the request is refused and the
    // bad class is reported.
    EXPECT_EQ(pool.AllocateMemory(4225), nullptr);
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        out.find(
            "[CXMemorySizePool::AllocateMemory] : Invalid memory size. [tSize=4225, dwElement=33, "
            "m_bShiftByteAlign=7, m_dwElementSize=33, m_dwMaxSize=4096\n"),
        std::string::npos)
        << out;
}

TEST(CXMemorySizePoolTest, ReusesTheOldestFreedBlockOfAClass)
{
    CXMemorySizePool pool(4096, 7);
    void* first = pool.AllocateMemory(200);
    void* second = pool.AllocateMemory(256);
    pool.FreeMemory(first, 200);
    // Any size that falls in class 1 files the block there; 129 and 256 both give class 1.
    pool.FreeMemory(second, 129);
    // Blocks of a class come back oldest first, so the block freed first is returned first.
    EXPECT_EQ(pool.AllocateMemory(130), first);
    EXPECT_EQ(pool.AllocateMemory(255), second);
    EXPECT_EQ(pool.GetCachedCount(1), 0u);
    pool.FreeMemory(first, 200);
    pool.FreeMemory(second, 200);
}

TEST(CXMemorySizePoolTest, FreeFilesABlockByItsOwnClassNotTheCallersSize)
{
    CXMemorySizePool pool(4096, 7);
    void* big = pool.AllocateMemory(1000);  // class 7
    ::testing::internal::CaptureStderr();
    // The block is filed under its own class 7, and the mismatch with class 0 is reported.
    pool.FreeMemory(big, 10);  // a wrong size would file it under class 0
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Size does not match the block."), std::string::npos) << out;
    EXPECT_EQ(pool.GetCachedCount(0), 0u);
    EXPECT_EQ(pool.GetCachedCount(7), 1u);
    void* small = pool.AllocateMemory(100);
    EXPECT_NE(small, big) << "a small request must not get the block back under the wrong class";
    EXPECT_EQ(pool.AllocateMemory(1000), big);
    pool.FreeMemory(small, 100);
    pool.FreeMemory(big, 1000);

    alignas(16) char foreign[64] = {};
    ::testing::internal::CaptureStderr();
    // A block that does not come from this pool is reported and not cached in any class.
    pool.FreeMemory(foreign + 16, 16);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Not a block of this pool."),
              std::string::npos);
    // Only two blocks remain cached: the 100-byte block in class 0 and the 1000-byte block in
    // class 7.
    for (uint32_t k = 0; k < pool.m_dwElementSize; ++k)
        EXPECT_EQ(pool.GetCachedCount(k), k == 0 || k == 7 ? 1u : 0u) << "class " << k;
}
