#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace kestrova {

// A body that runs on a stack of its own, on the thread that resumes it. The body runs only inside
// resume(): it goes on until it calls suspend() (resume() then returns) or ends. A later resume()
// goes on where it suspended. Nothing runs at the same time as anything else: the thread switches
// between the two stacks at these two calls only.
//
// A fiber is destroyed only once its body has ended (or never started): a suspended body's stack
// holds its objects, which would never be destroyed.
class Fiber {
public:
    explicit Fiber(std::function<void()> body, std::size_t stackBytes = kDefaultStack);
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Runs the body until it suspends or ends. Only from outside the body (never from the fiber's
    // own stack) and only while it has not ended. An exception that leaves the body is kept and
    // thrown here.
    void resume();
    // From the body only: back to the resume() that runs it.
    void suspend();

    bool started() const { return m_started; }
    bool finished() const { return m_finished; }
    // Inside resume(): the body runs now (or a fiber it resumed does).
    bool running() const { return m_running; }
    // The fiber whose body runs now on this thread; null on the thread's own stack.
    static Fiber* current();

    static constexpr std::size_t kDefaultStack = std::size_t(16) << 20;

private:
    static void entry(unsigned lo, unsigned hi);
    void run();

    struct Context;
    Context* m_context;
    std::function<void()> m_body;
    void* m_stack = nullptr;
    std::size_t m_stackBytes;
    bool m_started = false;
    bool m_finished = false;
    bool m_running = false;
    Fiber* m_outer = nullptr;  // the fiber that resumed this one (null: the thread's stack)
    std::exception_ptr m_error;
};

}  // namespace kestrova
