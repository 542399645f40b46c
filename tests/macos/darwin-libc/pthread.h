// Darwin's own pthread calls, over glibc's POSIX ones: the non-portable functions macOS has and
// NESK calls (shell/os/thread_apple.cpp, shell/app/fatal.cpp), declared as Apple's manual pages
// give them. Read without _GNU_SOURCE, so glibc's GNU-only calls (pthread_getattr_np, the
// two-argument pthread_setname_np) stay undeclared, as on a Mac. Declarations only, for the
// syntax check; written from pthread_main_np(3), pthread_setname_np(3) (with
// pthread_getname_np) and the pthread_get_stack*_np pages.
#pragma once

#include_next <pthread.h>

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int pthread_main_np(void);
int pthread_setname_np(const char* name);
int pthread_getname_np(pthread_t thread, char* name, size_t size);
void* pthread_get_stackaddr_np(pthread_t thread);
size_t pthread_get_stacksize_np(pthread_t thread);

#ifdef __cplusplus
}
#endif
