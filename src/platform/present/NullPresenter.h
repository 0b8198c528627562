// NullPresenter: a target that shows nothing. The program presents into it where there is no X server
// to draw on (the offscreen platform), and the benchmarks use it to time the canvas's own work. It
// reads nothing and keeps nothing, so it costs nothing on the tick path.
#pragma once

#include "platform/present/Presenter.h"

namespace present {

class NullPresenter final : public Presenter {
public:
    bool present(raster::Surface const&, uint32_t, int, int) override { return true; }
};

}
