#include "platform/sdl/sdl_startup_pages.h"

#include <cstddef>  // (defines __GLIBC__ where the C library is glibc)
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace nova::sdl {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

// Whether the program's code was relocated in place (text relocations): its pages then hold
// what the loader wrote and must be kept.
bool TextRelocated(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info.dlpi_phdr[i];
        if (ph.p_type != PT_DYNAMIC) continue;
        for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + ph.p_vaddr); d->d_tag != DT_NULL; ++d) {
            if (d->d_tag == DT_TEXTREL) return true;
            if (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL) != 0) return true;
        }
    }
    return false;
}

// The program's segments that are never written, each cut to the whole pages inside it (a
// page it shares with a written segment is kept).
int LetGoOfProgramPages(dl_phdr_info* info, std::size_t, void*) {
    // The first object is the program itself; the libraries' pages are left to them.
    if (TextRelocated(*info)) return 1;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0) continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr, end = start + ph.p_memsz;
        const std::uintptr_t from = (start + page - 1) / page * page, to = end / page * page;
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    return 1;
}

}  // namespace

void GiveBackStartupPages() {
    dl_iterate_phdr(LetGoOfProgramPages, nullptr);
    malloc_trim(0);
}

#else

void GiveBackStartupPages() {}

#endif

}  // namespace nova::sdl
