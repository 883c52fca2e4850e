#include "platform/sdl/sdl_startup_pages.h"

#include <cstddef>  // (defines __GLIBC__ where the C library is glibc)
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>
#endif

namespace nova::sdl {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr uint64_t PagePresent = 1ull << 63, PageOfFile = 1ull << 61;  // /proc/<pid>/pagemap's flags

// Lets go of the pages of [from, to) that hold the file's own bytes, read from it; a page
// written since (the loader's relocations of code, a debugger's breakpoint) is the process's
// own copy and stays. Asks the kernel which is which (pagemap); without that, nothing is done.
void LetGoOfFilePages(int pagemap, std::uintptr_t from, std::uintptr_t to, std::uintptr_t page) {
    const std::size_t pages = (to - from) / page;
    std::vector<uint64_t> flags(pages);
    const auto bytes = static_cast<ssize_t>(pages * sizeof(uint64_t));
    if (pread(pagemap, flags.data(), static_cast<std::size_t>(bytes), static_cast<off_t>(from / page * sizeof(uint64_t))) != bytes)
        return;
    std::size_t first = 0;  // of the run of pages let go of next
    for (std::size_t i = 0; i <= pages; ++i) {
        const bool letGo = i < pages && (flags[i] & (PagePresent | PageOfFile)) == (PagePresent | PageOfFile);
        if (letGo) continue;
        if (i > first) madvise(reinterpret_cast<void*>(from + first * page), (i - first) * page, MADV_DONTNEED);
        first = i + 1;
    }
}

// The program's segments that are never written, each cut to the whole pages inside it (a
// page it shares with a written segment is kept).
int LetGoOfProgramPages(dl_phdr_info* info, std::size_t, void* pagemap) {
    // The first object is the program itself; the libraries' pages are left to them.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || (ph.p_flags & PF_W) != 0) continue;
        const std::uintptr_t start = info->dlpi_addr + ph.p_vaddr, end = start + ph.p_memsz;
        const std::uintptr_t from = (start + page - 1) / page * page, to = end / page * page;
        if (to > from) LetGoOfFilePages(*static_cast<int*>(pagemap), from, to, page);
    }
    return 1;
}

}  // namespace

void GiveBackStartupPages() {
    int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap >= 0) {
        dl_iterate_phdr(LetGoOfProgramPages, &pagemap);
        close(pagemap);
    }
    malloc_trim(0);
}

#else

void GiveBackStartupPages() {}

#endif

}  // namespace nova::sdl
