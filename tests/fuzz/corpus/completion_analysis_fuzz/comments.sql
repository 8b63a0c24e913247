ÿ/* a
select */ x
select ( /* c
*/ select d from t ) e
-- select
go
