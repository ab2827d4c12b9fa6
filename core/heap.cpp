#include "core/heap.h"

// <malloc.h> first: it is what says whether this is the GNU C library.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kc::heap {

void keepFlat() {
#if defined(__GLIBC__)
  // Setting them fixes them: the library no longer moves them after the first big free.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  mallopt(M_TRIM_THRESHOLD, kOwnMappingBytes);
#endif
}

}  // namespace kc::heap
