#pragma once
// A program-wide stand-in for part of the platform (the clock, the event pump, the message boxes,
// the multimedia commands...) that tests swap for a recording double. The built-in one is made on first
// use, so nothing of it runs before main and a test that installs a double never makes it at all.
//
//   namespace { platform::Replaceable<Clock, SystemClock> current; }
//   Clock& clock() { return current.get(); }
//   void setClock(Clock* c) { current.replace(c); }

namespace platform {

template <typename Interface, typename BuiltIn> class Replaceable {
public:
    constexpr Replaceable() = default;
    Replaceable(const Replaceable&) = delete;
    Replaceable& operator=(const Replaceable&) = delete;

    Interface& get() const { return installed_ ? *installed_ : builtIn(); }
    // Installs another one; nullptr puts the built-in one back. The caller keeps ownership.
    void replace(Interface* other) { installed_ = other; }

private:
    static Interface& builtIn() {
        static BuiltIn instance;
        return instance;
    }
    Interface* installed_ = nullptr;
};

} // namespace platform
