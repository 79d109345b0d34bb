/*
 * Provides one shared generator, constructed with 1 on first use.
 */
#include "utils/Random.h"

namespace qb {

Random& globalRandom()
{
    static Random generator(1);
    return generator;
}

} // namespace qb
