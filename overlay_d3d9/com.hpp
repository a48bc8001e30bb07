// Owning pointer for COM interfaces, and Direct3D result texts for errors.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "core/error.hpp"

namespace velko::overlay {

template <class T>
class Com {
public:
    Com() = default;
    // Takes over one reference.
    explicit Com(T* p) : p_(p) {}
    Com(const Com& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    Com(Com&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Com& operator=(Com o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Com() { reset(); }

    // Adds a reference of its own.
    static Com share(T* p) {
        if (p) p->AddRef();
        return Com(p);
    }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what it holds first.
    T** put() {
        reset();
        return &p_;
    }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

// "D3DERR_INVALIDCALL (0x8876086C)" and the like.
std::string d3d_result_text(HRESULT hr);
inline Error d3d_error(HRESULT hr) { return Error(d3d_result_text(hr)); }

}  // namespace velko::overlay
