// The argument is reduced to [-pi/4, pi/4] by subtracting multiples of pi/2 held in three parts
// (Cody and Waite), then the sine or cosine polynomial of that remainder is summed. The
// polynomials' coefficients and the parts of pi/2 are fdlibm's (Sun Microsystems, freely
// distributable), whose sin() this follows for every argument below 2^20 pi/2; beyond that
// (never reached in play: the boss turns a few hundredths of a radian a pass) the argument is
// first brought down with fmod, which IEEE 754 defines exactly.
//
// The build keeps the compiler from fusing a multiply and an add here (-ffp-contract=off):
// a fused one rounds once instead of twice and would change the bits on machines that have it.
#include "game/sine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace nova {

namespace {

// pi/2 in three pieces of 33 bits and the tails after each.
constexpr double InvPio2 = 6.36619772367581382433e-01;  // 2/pi
constexpr double Pio2_1 = 1.57079632673412561417e+00;
constexpr double Pio2_1t = 6.07710050650619224932e-11;
constexpr double Pio2_2 = 6.07710050630396597660e-11;
constexpr double Pio2_2t = 2.02226624879595063154e-21;
constexpr double Pio2_3 = 2.02226624871116645580e-21;
constexpr double Pio2_3t = 8.47842766036889956997e-32;

constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

constexpr double PiOver4 = 7.85398163397448278999e-01;
constexpr double ReductionLimit = 1647099.3291652855;  // 2^20 pi/2: where three pieces stop sufficing
constexpr double TwoPi = 6.28318530717958647693;       // the double nearest 2 pi, for fmod

int Exponent(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff);
}

// sin(x + y) for |x + y| <= pi/4, y the tail of x below its last bit (none for an argument
// that needed no reduction).
double KernelSin(double x, double y, bool hasTail) {
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    if (!hasTail) return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| <= pi/4.
double KernelCos(double x, double y) {
    const double z = x * x;
    const double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    const double one_hz = 1.0 - hz;
    return one_hz + (((1.0 - one_hz) - hz) + (z * r - x * y));
}

// x - n pi/2 = head + tail with |head + tail| <= pi/4 (about); returns n.
int ReduceByPiOver2(double x, double& head, double& tail) {
    // Rounds to the nearest whole number by the addition alone (|x * 2/pi| < 2^51).
    constexpr double RoundingShift = 6755399441055744.0;  // 1.5 * 2^52
    const double fn = (x * InvPio2 + RoundingShift) - RoundingShift;
    const int n = static_cast<int>(fn);
    double r = x - fn * Pio2_1;
    double w = fn * Pio2_1t;  // good to 85 bits
    const int exponent = Exponent(x);
    head = r - w;
    if (exponent - Exponent(head) > 16) {  // cancellation: the second piece, good to 118 bits
        double t = r;
        w = fn * Pio2_2;
        r = t - w;
        w = fn * Pio2_2t - ((t - r) - w);
        head = r - w;
        if (exponent - Exponent(head) > 49) {  // more cancellation: the third piece, 151 bits
            t = r;
            w = fn * Pio2_3;
            r = t - w;
            w = fn * Pio2_3t - ((t - r) - w);
            head = r - w;
        }
    }
    tail = (r - head) - w;
    return n;
}

}  // namespace

double DeterministicSin(double x) {
    if (x != x || x - x != 0.0) return x - x;  // NaN and the infinities: NaN
    const double magnitude = x < 0 ? -x : x;
    if (magnitude <= PiOver4) return KernelSin(x, 0.0, false);
    if (magnitude >= ReductionLimit) x = std::fmod(x, TwoPi);
    double head = 0, tail = 0;
    switch (ReduceByPiOver2(x, head, tail) & 3) {
        case 0: return KernelSin(head, tail, true);
        case 1: return KernelCos(head, tail);
        case 2: return -KernelSin(head, tail, true);
        default: return -KernelCos(head, tail);
    }
}

}  // namespace nova
