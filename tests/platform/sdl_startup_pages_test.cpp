// Giving back what only the start-up used: the program's code and constants read the same
// afterwards and come back as they are used, and a page of them that the process wrote keeps
// what was written.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "platform/sdl/sdl_startup_pages.h"

namespace nova {
namespace {

struct Span {
    std::uintptr_t From, To;
};

// The program's segments that are never written.
std::vector<Span> ReadOnlySegments() {
    std::vector<Span> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* to) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) == 0)
                    static_cast<std::vector<Span>*>(to)->push_back(
                        {info->dlpi_addr + ph.p_vaddr, info->dlpi_addr + ph.p_vaddr + ph.p_memsz});
            }
            return 1;  // the program only
        },
        &out);
    return out;
}

// Every byte of them, read as bytes (past the ends of the sanitizer's guarded objects too).
__attribute__((no_sanitize("address"))) uint64_t Checksum(const std::vector<Span>& spans) {
    uint64_t h = 14695981039346656037ull;
    for (const Span& s : spans)
        for (std::uintptr_t p = s.From; p < s.To; ++p) h = (h ^ *reinterpret_cast<const volatile uint8_t*>(p)) * 1099511628211ull;
    return h;
}

std::size_t ResidentPages(const std::vector<Span>& spans) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::size_t n = 0;
    for (const Span& s : spans)
        for (std::uintptr_t p = s.From / page * page; p < s.To; p += page) {
            uint64_t flags = 0;
            if (pread(pagemap, &flags, sizeof flags, static_cast<off_t>(p / page * sizeof flags)) == sizeof flags)
                n += (flags >> 63) & 1;
        }
    close(pagemap);
    return n;
}

// Two pages of constants of their own, one of which the test writes.
alignas(4096) const uint8_t Constants[2 * 4096] = {7};

TEST(StartupPages, TheProgramsCodeAndConstantsComeBackAsTheyWereAndAWrittenPageIsKept) {
    const std::vector<Span> segments = ReadOnlySegments();
    ASSERT_FALSE(segments.empty());
    const uint64_t before = Checksum(segments);  // every page resident now
    const std::size_t residentBefore = ResidentPages(segments);

    // A page of constants made the process's own, as a debugger's breakpoint makes a page of code.
    auto* written = const_cast<uint8_t*>(Constants);
    ASSERT_EQ(mprotect(written, 4096, PROT_READ | PROT_WRITE), 0);
    *reinterpret_cast<volatile uint8_t*>(written) = 42;
    ASSERT_EQ(mprotect(written, 4096, PROT_READ), 0);

    sdl::GiveBackStartupPages();
    const std::size_t residentAfter = ResidentPages(segments);
    EXPECT_LT(residentAfter * 2, residentBefore) << residentAfter << " of " << residentBefore << " pages still resident";
    EXPECT_EQ(*reinterpret_cast<const volatile uint8_t*>(Constants), 42);  // not read again from the file
    EXPECT_EQ(*reinterpret_cast<const volatile uint8_t*>(Constants + 4096), 0);

    ASSERT_EQ(mprotect(written, 4096, PROT_READ | PROT_WRITE), 0);
    *reinterpret_cast<volatile uint8_t*>(written) = 7;
    ASSERT_EQ(mprotect(written, 4096, PROT_READ), 0);
    EXPECT_EQ(Checksum(segments), before);  // the rest read back from the file, unchanged
}

}  // namespace
}  // namespace nova
#endif
