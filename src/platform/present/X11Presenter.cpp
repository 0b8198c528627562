// placeholder: replaced by the X11 presenter.
