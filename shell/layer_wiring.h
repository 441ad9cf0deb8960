// Joins the layers at start-up: each lower layer's hooks get the upper
// layers' routines that answer them.
#pragma once

void wire_layers();
