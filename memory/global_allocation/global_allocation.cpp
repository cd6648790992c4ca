// Every form of the global operator new and delete, served by the memory manager. Linked into each
// executable as an object file, since an archive member that nothing names would be left out.
#include <cstddef>
#include <new>

#include "memory/memory_manager.h"

namespace {

// A request of zero bytes still gets a distinct address.
std::size_t at_least_one(std::size_t size) { return size == 0 ? 1 : size; }

// Zero bytes become one before the request, and a null answer from the memory manager becomes
// std::bad_alloc, as the throwing forms of operator new require.
void* allocate_or_throw(std::size_t size, std::size_t alignment) {
    void* block = memory_manager::allocate(at_least_one(size), alignment);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

// The same request as allocate_or_throw, but the memory manager's null goes straight back to the
// caller, as the nothrow forms require.
void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
    return memory_manager::allocate(at_least_one(size), alignment);
}

// The alignment argument that the forms without std::align_val_t pass to the memory manager.
constexpr std::size_t no_extra_alignment = 0;

}  // namespace

// Array and single-object forms take the same path; nothing here tells them apart.
void* operator new(std::size_t size) { return allocate_or_throw(size, no_extra_alignment); }
void* operator new[](std::size_t size) { return allocate_or_throw(size, no_extra_alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, no_extra_alignment);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, no_extra_alignment);
}
// The std::align_val_t is passed on as a plain number.
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_or_throw(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_or_null(size, static_cast<std::size_t>(alignment));
}

// Only the address reaches the memory manager's release.
void operator delete(void* pointer) noexcept { memory_manager::release(pointer); }
void operator delete[](void* pointer) noexcept { memory_manager::release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { memory_manager::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { memory_manager::release(pointer); }
// The size given to the sized forms is dropped, so a size that differs from the request changes
// nothing here.
void operator delete(void* pointer, std::size_t) noexcept { memory_manager::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { memory_manager::release(pointer); }
// Aligned blocks go to the same release as plain ones, whatever alignment they were made with.
void operator delete(void* pointer, std::align_val_t) noexcept { memory_manager::release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { memory_manager::release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { memory_manager::release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { memory_manager::release(pointer); }
// The language runs this form when a constructor throws inside an aligned nothrow new-expression.
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    memory_manager::release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    memory_manager::release(pointer);
}
