// Bullet's heap: small blocks come from size classes kept on free lists, so the broadphase nodes
// and proxies, the narrowphase's per-pair arrays and the like that come and go as bodies join and
// leave are served from memory already held once a level has met its busiest moment.
//
// Installed once, before the first physics world builds its Bullet objects, for the whole
// process. Blocks handed out here live in chunks that are never given back; a block freed here
// that does not lie in a chunk (made before the install, or larger than the biggest class) goes
// back to the system heap. Bullet runs on the main thread, but the lists are locked all the same.
#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail
{
namespace
{
constexpr std::size_t k_Granule = 16;
constexpr std::size_t k_ClassCount = 64;  // blocks up to 1 KiB
constexpr std::size_t k_ChunkBytes = 64 * 1024;
constexpr std::size_t k_MaxChunks = 512;  // 32 MiB of small Bullet blocks at most; then the heap

struct FreeBlock
{
    FreeBlock* next;
};

struct Pool
{
    std::mutex lock;
    std::array<FreeBlock*, k_ClassCount> free{};
    std::array<char*, k_MaxChunks> chunks{};
    std::size_t chunkCount = 0;
    char* cursor = nullptr;  // unused tail of the newest chunk
    char* end = nullptr;

    bool Owns(const void* i_Block) const
    {
        const auto* p = static_cast<const char*>(i_Block);
        for (std::size_t i = 0; i < chunkCount; ++i)
        {
            if (p >= chunks[i] && p < chunks[i] + k_ChunkBytes)
            {
                return true;
            }
        }
        return false;
    }
};

// Reachable for the life of the process: Bullet may free blocks during static destruction.
Pool* s_Pool = nullptr;

// Each block carries its class in the granule before it.
void* Allocate(std::size_t i_Size)
{
    const std::size_t cls = (i_Size + k_Granule - 1) / k_Granule;
    if (cls >= k_ClassCount)
    {
        return std::malloc(i_Size);
    }
    Pool& pool = *s_Pool;
    const std::lock_guard<std::mutex> guard(pool.lock);
    if (FreeBlock* block = pool.free[cls])
    {
        pool.free[cls] = block->next;
        return block;
    }
    const std::size_t bytes = (cls + 1) * k_Granule;
    if (pool.cursor == nullptr || static_cast<std::size_t>(pool.end - pool.cursor) < bytes)
    {
        if (pool.chunkCount == k_MaxChunks)
        {
            return std::malloc(i_Size);
        }
        // Bullet aligns within the blocks it is given; chunks need no alignment of their own.
        char* chunk = static_cast<char*>(std::malloc(k_ChunkBytes));
        if (chunk == nullptr)
        {
            return nullptr;
        }
        pool.chunks[pool.chunkCount++] = chunk;
        pool.cursor = chunk;
        pool.end = chunk + k_ChunkBytes;
    }
    char* header = pool.cursor;
    pool.cursor += bytes;
    *reinterpret_cast<std::size_t*>(header) = cls;
    return header + k_Granule;
}

void Release(void* i_Block)
{
    if (i_Block == nullptr)
    {
        return;
    }
    Pool& pool = *s_Pool;
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        if (pool.Owns(i_Block))
        {
            const std::size_t cls =
                *reinterpret_cast<const std::size_t*>(static_cast<char*>(i_Block) - k_Granule);
            auto* block = static_cast<FreeBlock*>(i_Block);
            block->next = pool.free[cls];
            pool.free[cls] = block;
            return;
        }
    }
    std::free(i_Block);
}
}  // namespace

void InstallBulletMemory()
{
    static const bool s_Installed = []
    {
        s_Pool = new Pool();
        btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)s_Installed;
}
}  // namespace engine::physics_detail
