#pragma once

namespace kelvo {

// part × 100 / total rounded to the nearest integer, halves to the even
// neighbour (1 of 8 gives 12, 3 of 8 gives 38); 0 when total is 0.
int Percent(long long total, long long part);

}  // namespace kelvo
