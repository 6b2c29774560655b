#include "levels/stand_in_figure.inc"
