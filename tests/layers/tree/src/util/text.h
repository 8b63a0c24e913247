/*
 * Declares one function, textWidth, which returns an int.
 */
#pragma once

int textWidth();
