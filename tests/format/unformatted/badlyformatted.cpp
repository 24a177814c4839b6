// Formatted against the house style on purpose: the format check must name it.
int  sum(int a,int b){ return a+b; }
