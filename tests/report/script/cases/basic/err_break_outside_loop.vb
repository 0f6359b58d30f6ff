Break
