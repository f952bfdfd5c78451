// The program's own sine and cosine: correctly rounded to the nearest double
// and computed by the same code on every target, so renderings made on
// different systems agree bit for bit. The C runtime's sin/cos differ between
// systems in the last bit and must not be used in rendering maths.
#pragma once

// Correctly rounded sine of any finite angle in radians; NaN for NaN or infinity.
double exactSin(double radians);

// Correctly rounded cosine of any finite angle in radians; NaN for NaN or infinity.
double exactCos(double radians);

// The two halves of the computation, open to the tests and the benchmark.
namespace exact_trig_detail {

// Quick estimate in double-double arithmetic for |radians| up to 2^20:
// high + low lies within bound of the true sine (or cosine). Returns false
// when the angle is outside that range or not finite.
bool quickEstimate(double radians, bool cosine, double& high, double& low, double& bound);

// The careful path in multi-word fixed point, correctly rounded for every
// finite angle; used when the quick estimate cannot settle the rounding.
double accurateSin(double radians);
double accurateCos(double radians);

}  // namespace exact_trig_detail
