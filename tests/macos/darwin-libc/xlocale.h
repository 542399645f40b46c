// The BSD locale-taking functions libc++ calls on Apple targets, over glibc, which has the
// locale type and the ctype functions but not these (nor, without _GNU_SOURCE, its own
// strto*_l). Declarations only, for the syntax check; written from the BSD manual pages
// (printf_l(3), scanf_l(3), strtod_l(3), strtol_l(3)).
#pragma once

#include <ctype.h>
#include <locale.h>
#include <stddef.h>

// glibc's macro forms of these read the locale's tables, which libc++'s Apple branch does not
// hand them; the functions of the same names stay declared.
#undef isdigit_l
#undef isxdigit_l

#ifdef __cplusplus
extern "C" {
#endif

int snprintf_l(char* str, size_t size, locale_t loc, const char* format, ...);
int sscanf_l(const char* str, locale_t loc, const char* format, ...);
int asprintf_l(char** ret, locale_t loc, const char* format, ...);
long long strtoll_l(const char* str, char** end, int base, locale_t loc);
unsigned long long strtoull_l(const char* str, char** end, int base, locale_t loc);
float strtof_l(const char* str, char** end, locale_t loc);
double strtod_l(const char* str, char** end, locale_t loc);
long double strtold_l(const char* str, char** end, locale_t loc);

#ifdef __cplusplus
}
#endif
