#pragma once

#include <memory>

namespace zorv::core {

// Working storage of one thread, made the first time that thread asks for it.
// A large `thread_local` object would sit in the static TLS block instead,
// which the loader copies into every thread as it is created: each job worker
// would pay for every pose buffer in the program at start-up, whether or not
// it ever runs the code that uses one. Each type `T` is a separate instance,
// so a caller names its storage with a type of its own (a local struct).
template <class T>
T& ThreadScratch() {
    thread_local std::unique_ptr<T> held;
    if (!held) held = std::make_unique<T>();
    return *held;
}

}  // namespace zorv::core
