// The program's own sine and cosine: correctly rounded to the nearest double
// and computed by the same code on every target, so renderings made on
// different systems agree bit for bit. The C runtime's sin/cos differ between
// systems in the last bit and must not be used in rendering maths.
#pragma once

// Correctly rounded sine of any finite angle in radians; NaN for NaN or infinity.
double exactSin(double radians);

// Correctly rounded cosine of any finite angle in radians; NaN for NaN or infinity.
double exactCos(double radians);
