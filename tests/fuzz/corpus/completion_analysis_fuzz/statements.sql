
ÿselect a from t
where x in (select b from u) and 
select c