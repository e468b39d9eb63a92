#pragma once

struct DocumentKind;

// Department requisitions ("LY") and department returns ("LT"): one table
// pair, told apart by the prefix and by ly_flag (1 / −1).
DocumentKind requisitionKind();
DocumentKind departmentReturnKind();
