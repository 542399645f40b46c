// expect: use of undeclared identifier 'pthread_getattr_np'
// The stack of the calling thread as glibc gives it: a GNU call that macOS does not have, in a
// file the Mac would build. Darwin has pthread_get_stackaddr_np and pthread_get_stacksize_np.
#include <pthread.h>

#include <cstddef>

std::size_t stack_size() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}
