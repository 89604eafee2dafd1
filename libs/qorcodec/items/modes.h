// Mode S Comm-B registers (placeholder).
#pragma once
