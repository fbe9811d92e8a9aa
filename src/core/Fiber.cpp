/*
 * Gives a function its own mmap'd stack and switches the calling thread to and from it with
 * ucontext. The first resume() builds a context that starts in entry(), which calls run(); later
 * ones continue where suspend() saved it. Both suspend() and the end of run() jump to the caller
 * context saved by the latest resume(). A thread-local pointer tracks the innermost running fiber,
 * and sanitizer builds announce each switch just before it is made.
 */
#include "core/Fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define KESTROVA_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define KESTROVA_FIBER_TSAN 1
#endif

namespace kestrova {

struct Fiber::Context {
    ucontext_t own{};
    ucontext_t caller{};
#ifdef KESTROVA_FIBER_TSAN
    void* tsanOwn = nullptr;
    void* tsanCaller = nullptr;
#endif
#ifdef KESTROVA_FIBER_ASAN
    void* asanFake = nullptr;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;
#endif
};

namespace {
thread_local Fiber* t_current = nullptr;
}  // namespace

Fiber::Fiber(std::function<void()> body, std::size_t stackBytes)
    : m_context(new Context), m_body(std::move(body)), m_stackBytes(stackBytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 14095 / 4096 * 4096 = 12288.
    m_stackBytes = (m_stackBytes + page - 1) / page * page;
    // One page more, below the stack and inaccessible: an overflow faults instead of writing over
    // memory. The pages are taken only as the stack grows into them.
    void* mem = mmap(nullptr, m_stackBytes + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) {
        delete m_context;
        throw std::bad_alloc();
    }
    mprotect(mem, page, PROT_NONE);
    m_stack = mem;
}

Fiber::~Fiber() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#ifdef KESTROVA_FIBER_TSAN
    if (m_context->tsanOwn) __tsan_destroy_fiber(m_context->tsanOwn);
#endif
    if (m_stack) munmap(m_stack, m_stackBytes + page);
    delete m_context;
}

Fiber* Fiber::current() {
    return t_current;
}

void Fiber::entry(unsigned lo, unsigned hi) {
    // makecontext passes int-sized arguments, so resume() splits the pointer: 0x7f1234567890
    // arrives as hi 0x7f12 and lo 0x34567890.
    auto* self = reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(hi) << 32) | lo);
    self->run();
}

void Fiber::run() {
#ifdef KESTROVA_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &m_context->callerBottom, &m_context->callerSize);
#endif
    try {
        m_body();
    } catch (...) {
        // Nothing on this stack lies above entry() to catch the exception, so it is kept for
        // resume() to rethrow on the caller's stack.
        m_error = std::current_exception();
    }
    // Must be set before the switch: setcontext does not return here, and resume() reads the flag
    // straight afterwards.
    m_finished = true;
    // Back to the last resume() for good: uc_link is not used, the caller's context is.
#ifdef KESTROVA_FIBER_TSAN
    __tsan_switch_to_fiber(m_context->tsanCaller, 0);
#endif
#ifdef KESTROVA_FIBER_ASAN
    // The null first argument tells ASan that this stack is being left for good, so its fake stack
    // can be freed.
    __sanitizer_start_switch_fiber(nullptr, m_context->callerBottom, m_context->callerSize);
#endif
    setcontext(&m_context->caller);
}

void Fiber::resume() {
    if (m_finished || m_running) throw std::logic_error("Fiber::resume: the body has ended or runs already");
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (!m_started) {
        m_started = true;
        // makecontext needs a context that getcontext has filled in; the stack and link are then
        // replaced.
        getcontext(&m_context->own);
        m_context->own.uc_stack.ss_sp = static_cast<char*>(m_stack) + page;
        m_context->own.uc_stack.ss_size = m_stackBytes;
        m_context->own.uc_link = nullptr;
        const auto bits = reinterpret_cast<std::uintptr_t>(this);
        makecontext(&m_context->own, reinterpret_cast<void (*)()>(&Fiber::entry), 2,
                    static_cast<unsigned>(bits & 0xffffffffu), static_cast<unsigned>(bits >> 32));
#ifdef KESTROVA_FIBER_TSAN
        m_context->tsanOwn = __tsan_create_fiber(0);
#endif
    }
    // Resumes nest: if A's body resumes B, B keeps A here and A is current again once B switches
    // back.
    m_outer = t_current;
    t_current = this;
    m_running = true;
#ifdef KESTROVA_FIBER_TSAN
    m_context->tsanCaller = __tsan_get_current_fiber();
    __tsan_switch_to_fiber(m_context->tsanOwn, 0);
#endif
#ifdef KESTROVA_FIBER_ASAN
    __sanitizer_start_switch_fiber(&m_context->asanFake, static_cast<char*>(m_stack) + page, m_stackBytes);
#endif
    swapcontext(&m_context->caller, &m_context->own);
#ifdef KESTROVA_FIBER_ASAN
    __sanitizer_finish_switch_fiber(m_context->asanFake, nullptr, nullptr);
#endif
    m_running = false;
    t_current = m_outer;
    m_outer = nullptr;
    // The running state is already restored, so a throw leaves the fiber consistent.
    if (m_finished && m_error) {
        auto error = m_error;
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

void Fiber::suspend() {
    // Also refuses an outer fiber while one it resumed is running, as the inner one is then
    // current.
    if (t_current != this) throw std::logic_error("Fiber::suspend: not called from the fiber's body");
#ifdef KESTROVA_FIBER_TSAN
    __tsan_switch_to_fiber(m_context->tsanCaller, 0);
#endif
#ifdef KESTROVA_FIBER_ASAN
    void* fake = nullptr;
    __sanitizer_start_switch_fiber(&fake, m_context->callerBottom, m_context->callerSize);
#endif
    swapcontext(&m_context->own, &m_context->caller);
#ifdef KESTROVA_FIBER_ASAN
    // The next resume() may come from a different stack, so the caller's bounds are read afresh.
    __sanitizer_finish_switch_fiber(fake, &m_context->callerBottom, &m_context->callerSize);
#endif
}

}  // namespace kestrova
