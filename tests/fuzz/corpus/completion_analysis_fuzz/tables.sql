	ÿwith x as (select a, b c from t),
y (q) as (select 1)
select * from x join (select q from y) d on 1=1
update [my table] set a = 1
