// Joins the layers at start-up: the shell, the view, the computer player, the
// link, the editor and the combat log each fill the hooks they answer.
#pragma once

void wire_layers();
