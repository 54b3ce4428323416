// What the browser's C library (emscripten's musl) declares but does not have.
#include <errno.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

extern "C" {

// Random bytes from the browser's crypto.getRandomValues, as the device's identifier asks them.
ssize_t getrandom(void* buffer, std::size_t length, unsigned /*flags*/) {
  constexpr std::size_t kMostAtOnce = 256;  // getentropy's limit
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (std::size_t done = 0; done < length;) {
    const std::size_t n = length - done < kMostAtOnce ? length - done : kMostAtOnce;
    if (getentropy(bytes + done, n) != 0) return -1;
    done += n;
  }
  return static_cast<ssize_t>(length);
}

// A page starts no programs: links go through the URL opener (window.open) instead.
int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
  return ENOSYS;
}

}  // extern "C"
