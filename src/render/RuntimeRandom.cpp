// RuntimeRandom: the process-wide instance. See RuntimeRandom.h.
#include "render/RuntimeRandom.h"

RuntimeRandom& RuntimeRandom::instance()
{
    static RuntimeRandom shared;
    return shared;
}
