#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// For std::vector: growing leaves new plain elements unwritten instead of
// zeroing them, so the memory is first touched by whoever fills it, on
// whichever thread does.
template <typename T>
class DefaultInitAllocator : public std::allocator<T>
{
public:
    template <typename U>
    struct rebind
    {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept
    {
    }

    template <typename U>
    void construct(U *at) noexcept(std::is_nothrow_default_constructible<U>::value)
    {
        ::new (static_cast<void *>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};
