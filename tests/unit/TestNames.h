// TestNames: pieces of parameterised test names spelled from the parameters' values. A test name may
// hold only letters, digits and underscores, so a number's sign, point and exponent are spelled out:
// 59.9 gives "59_9", -37.5 "Minus37_5", 1e300 "1e300", and NaN and infinity are named.
#pragma once

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>

namespace test_names {

inline std::string Number(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "MinusInfinity";
    std::ostringstream text;
    text << std::abs(value);
    std::string name = value < 0 ? "Minus" : "";
    for (char c : text.str()) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '.')
            name += '_';
    }
    return name;
}

}
