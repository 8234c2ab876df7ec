// The account the loopback gateway simulator takes when none is given on its command line.
#pragma once

namespace gateway {

namespace gateway_demo {
inline constexpr const char* User = "demo";
inline constexpr const char* Password = "demo123";
inline constexpr long long Credit = 1000;
inline constexpr unsigned short Port = 8642; // the port the program's default endpoints point at
} // namespace gateway_demo

} // namespace gateway
